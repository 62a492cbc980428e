#pragma once

#include <QString>
#include <cstdint>

#include "common/Relock.h"
#include "common/UnlockedUnits.h"
#include "ventora/engine/WriteOutcome.h"

// The program's own serial protocol for the older device families: reading
// and writing the memory images (MemoryImages.h) through Comm1 (frmCom.h),
// device commands, the check for foreign traffic before identification, and
// the configuration byte of a Modbus device through the device link.
//
// Every transfer reports through the program-wide state: ActionText and
// ProgressPercent while it runs, StatusText on failure; it stops as soon as
// StatusText is no longer empty (the wait window's Cancel sets "Avbryt").
// Errors of the serial port itself (a port that does not exist or is in use)
// end the transfer like any failure, with the port's error text in an empty
// StatusText. A transfer that an event handler starts while another one waits
// is refused: it returns false and changes nothing. A SensorBusID other than
// 30 or a whole number 0..29 fails every transfer before anything is sent.
namespace ventora {

// Reads into the images: the addresses sngStartAdr .. + bteNrOfBytes - 1 when
// a count is given, else predefined block lngBlock when not 0, else the
// addresses BlockMask marks (255). blnEEPROM chooses the EEPROM image, else
// the RAM image (cells). bteMaxTries attempts per request. The port is closed
// at the end unless blnKeepOpen. On failure with blnReport, "Can't read from
// sensor" goes into an empty StatusText. True when every selected address was
// read; a selection without addresses reads nothing and succeeds.
bool ReadSensorBlock(int32_t lngBlock, float sngStartAdr, uint8_t bteNrOfBytes, bool blnEEPROM,
                     bool blnKeepOpen, uint8_t bteMaxTries, bool blnReport);

// Sends image cells: the range or block as for ReadSensorBlock (partial masks
// send the whole byte). EEPROM cells equal to their shadow are left out unless
// blnSendAll; 512-byte devices take whole words. With blnUnlock / blnLock the
// EEPROM is unlocked before and locked after; blnSave makes the device take
// the data over (save to RAM after an EEPROM write, to EEPROM after a RAM
// write). Everything that can refuse the write is checked before the unlock;
// a write that fails after its unlock tries to lock the EEPROM again. On failure
// "Can't save to sensor" goes into an empty StatusText.
bool WriteSensorBlock(int32_t lngBlock, float sngStartAdr, uint8_t bteNrOfBytes, bool blnEEPROM,
                      bool blnSave, bool blnKeepOpen, bool blnUnlock, bool blnLock,
                      bool blnSendAll);

// What the writes of this protocol left of the EEPROM of the device of
// SensorBusID on Comm1, as the images name it (common/UnlockedUnits.h): a
// device that took an unlock (acknowledged it, or was sent it and its answer
// was lost) may take EEPROM writes until its lock is acknowledged. Nothing
// here sends that lock by itself: the window that works the device does,
// once it has read who answers (SendLock).
UnlockedUnits::State EEPROMUnlockState();
bool EEPROMLeftUnlocked();
// A transfer with the current device failed: the lock its write would have
// sent may not follow.
void EEPROMTransferFailed();
// The lock a write that failed after its unlock sends: to the device that
// took the unlock only, when the images name it (its part byte and serial
// number are read first), else to whatever answers.
void LockAfterFailedWrite();
// Sends the device of SensorBusID the lock, in its command set, with a few
// attempts: a device still away costs a moment. StatusText and ActionText
// are left as they were. A device that answers its select and then refuses
// the lock, or never answers it, refuses it.
UnlockedUnits::LockAnswer SendLock();

// Write frames this protocol has sent so far: those the device acknowledged,
// and those that went out and got no answer (the device may have taken
// them). Running totals: a caller compares them before and after its writes.
WriteCount WritesSoFar();

// Device command 0 save to RAM, 1 save to EEPROM, 2 lock EEPROM, 3 unlock
// EEPROM, 4 save ID, 5 TWA reset, in the device's protocol variant. Success
// closes the port; failure closes it unless blnKeepOpen and puts the
// command's failure text into an empty StatusText. Commands 4 and 5 do not
// exist in variant 1 and fail without traffic.
bool SensorCommand(int32_t lngCommand, bool blnKeepOpen);

// Opens Comm1 and listens for sngSeconds: any byte means another master on
// the line ("Central unit must be set to slave mode or be disconnected.").
// The port is always left closed. True when the line stayed quiet.
bool OpenComPort(float sngSeconds);

// The configuration byte (RAM address 65) of a Modbus device on COM number
// intPort, through a device-link connection object, into RAMImage cell 65.
bool ReadModbusPart(int16_t intPort, bool blnReport);

}  // namespace ventora
