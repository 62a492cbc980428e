#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "ventora/engine/Co2Model.h"

// The product definition of a platform-5 device: channel names, presence and
// display formats, and the models of its four CO2 tables, read from the file
// DEF<configuration byte, five digits>.PDT.
namespace ventora {

// What a DEF<nnnnn>.PDT file holds for the program.
struct ProductDefinitionFile {
    struct Record {
        Co2Model model;
        float Tmax = 0.0f;
        float channelOn = 0.0f;  // above 0: the channel is fitted
    };
    std::array<Record, 4> records{};
    std::array<QString, 4> channelNames;
    std::array<float, 4> channelFormats{};

    // The file is read up to and including this offset.
    static constexpr int Length = 640;

    // Decodes a file's bytes; nothing for a file shorter than the layout or
    // a coefficient beyond a Single's range.
    static std::optional<ProductDefinitionFile> parse(const QByteArray& bytes);
    // "DEF" + the configuration byte zero-padded to five digits + ".PDT".
    static QString fileName(uint8_t configByte);
};

// The loaded definition (index 4 is never filled). DefinitionConfig is the
// configuration byte it belongs to, 0 when none is loaded or the last load
// failed, so that the next use tries again.
extern uint8_t DefinitionConfig;
extern std::array<QString, 5> DefChannelName;
extern std::array<float, 5> DefChannelOn;
extern std::array<float, 5> ChannelFormat;

// Loads the definition of the connected configuration byte and builds the
// four CO2 tables of the EEPROM image from it. The file is taken from the
// production folder of the per-user settings when one is set and holds it,
// else from the program folder. False with "Can't find file: <path>, " or
// "File error '<path>, " in StatusText.
bool LoadProductDefinition();

// The per-user setting naming the production folder of definition files;
// empty (the default) looks in the program folder only.
namespace ProductionFolder {
inline constexpr const char* Section = "Paths";
inline constexpr const char* Key = "ProductDefinitionFolder";
QString get();
void set(const QString& folder);
}  // namespace ProductionFolder

}  // namespace ventora
