#pragma once

// The codes that menu items, buttons and text boxes of the device windows
// post into ActionCode, in the order the windows have always used them.
namespace ventora::ActionCodes {

inline constexpr int None = 0;
inline constexpr int ReadFromSensor = 1;
inline constexpr int RefreshUnits = 2;
inline constexpr int SendToSensor = 3;
inline constexpr int LoadSettings = 4;
inline constexpr int SaveSettings = 5;
inline constexpr int CalTemperature = 6;
inline constexpr int CalCO2Zero = 7;
inline constexpr int CalCO2FreshAir = 8;
inline constexpr int CalCO2OtherGas = 9;
inline constexpr int CalCO2Span = 10;
inline constexpr int CalO2Zero = 11;
inline constexpr int CalO2Span = 12;
inline constexpr int TWAReset = 13;
inline constexpr int Close = 14;
inline constexpr int VAVMaxChanged = 15;
inline constexpr int VAVMinChanged = 16;
inline constexpr int CalWeightEmpty = 17;
inline constexpr int CalWeightFull = 18;
inline constexpr int LoggerExport = 19;
inline constexpr int LoggerClockCheck = 20;
inline constexpr int LoggerClockSet = 21;
inline constexpr int LoggerReset = 22;
inline constexpr int CalTemperature2 = 23;
inline constexpr int ExportLogger1 = 24;
inline constexpr int ExportLogger2 = 25;

}  // namespace ventora::ActionCodes
