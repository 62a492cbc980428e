/*
 * Saves a device's memory to a set file and loads one back onto the device. SaveFile picks a file
 * if none is named, then builds packs for the device's platform: a RAM image on 5, EEPROM values
 * and optional masks on 6, and on 61, 7 and 8 the packs chosen by the save-option table. It then
 * writes them out. LoadFile reads the packs into a fresh file image (m_fileSensor) and records in
 * a LoadState what they held. It then completes the image, checks it against the device (m_sensor)
 * and copies values or masks across. The shared flag gSetCancel, set by Cancel, is polled
 * throughout and reset on failure; the Progress, Logg and Action signals report each step.
 */
#include "setstore/ISetFile.h"

#include <QDate>
#include <QFileInfo>
#include <array>

#include "common/Clock.h"
#include "common/UnitIdentity.h"
#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/objectlevel/clsObjectLevel.h"
#include "memlink/objectlevel/voObjectNode.h"
#include "platform/AppPaths.h"
#include "setstore/ConditionBlocks.h"
#include "setstore/clsErrors.h"
#include "setstore/format/SetFileFormatErrors.h"
#include "setstore/format/SetFileLayout.h"
#include "setstore/format/SetFilePackType.h"
#include "setstore/format/SetFileReader.h"
#include "setstore/format/SetFileWriter.h"
#include "setstore/frmCom.h"
#include "setstore/mdlSetFile.h"

namespace SETSTORE_NS {

using MEMLINK_NS::clsAdressLevel;
using MEMLINK_NS::enmEEPROM;
using MEMLINK_NS::enmRAM;
using MEMLINK_NS::ISensMem;
using MEMLINK_NS::voEEPROM;
using MEMLINK_NS::voLSByteAtHighAdress;
using MEMLINK_NS::voLSByteAtLowAdress;
using MEMLINK_NS::voMemTypes;
using MEMLINK_NS::voRAM;

namespace {

// This is where the EEPROM size code is stored on platforms 7 and 8, both in the file image and on
// the device.
constexpr int32_t kSizeCodeAddress = 0xFFE9;    // EEPROM, in the image
constexpr int32_t kPlatform6PartAddress = 164;  // EEPROM
// Masked by the EEPROM size minus one. A size of 2048 gives 0x7FF & 0xFFE3 = 0x7E3, which is
// address 2019.
constexpr int32_t kPartFromTop = 0xFFE3;        // EEPROM address of the part byte, by size
// Masked the same way. A size of 2048 gives 0x7FF & 0xFFE6 = 0x7E6, which is address 2022, where a
// three-byte serial starts.
constexpr int32_t kSerialFromTop = 0xFFE6;      // EEPROM address of the serial number, by size
// Size codes 0 to 15 stand for 1024 << code bytes. GetEEsizeCode returns one past this value for
// any other size.
constexpr int kLargestSizeCode = 15;

// A single pair, description then pattern, in the form qtFilter expects.
constexpr auto kFilter = "(*.Set)|*.Set";

// Which packs a save option asks for on platforms 61, 7 and 8.
struct SaveRow {
    voSaveFileOptions option;
    bool values;
    bool masks;
    bool locks;
    bool warnings;
};

// clang-format off
constexpr std::array<SaveRow, 7> kSaveRows{{
    //  option                  values masks  locks  warnings
    {voSaveWithoutMask,         true,  false, false, false},
    {voSaveWithMask,            true,  true,  false, false},
    {voSaveMask,                false, true,  false, false},
    {voSaveFileLock,            false, false, true,  false},
    {voSaveFileWarning,         false, false, false, true},
    {voSaveWithMaskLockWarn,    true,  true,  true,  true},
    {voSaveWithMaskLock,        true,  true,  true,  false},
}};
// clang-format on

SaveRow saveRow(voSaveFileOptions option) {
    // The first row whose option matches decides which packs are written.
    for (const SaveRow& row : kSaveRows)
        if (row.option == option) return row;
    // An option missing from the table asks for no pack. The size check then totals 0, and
    // buildPacks adds nothing on platforms 61, 7 and 8.
    return {option, false, false, false, false};
}

bool hasEepromImage(uint8_t platform) {
    return platform == 61 || platform == 7 || platform == 8;
}

// SelectFile raises this whenever the dialog yields no usable file name.
VbError dialogCancelError() {
    return VbError(32755, QStringLiteral("Cancel was selected"));
}

// Reads the byte at adr in the given memory type of the address level.
uint8_t byteOf(clsAdressLevel& level, int32_t adr, voMemTypes type) {
    return static_cast<uint8_t>(level.Value(adr, 1, type, false, 0, voLSByteAtHighAdress));
}

void setByteOf(clsAdressLevel& level, int32_t adr, voMemTypes type, int32_t value) {
    level.setValue(adr, 1, type, false, 0, voLSByteAtHighAdress, value);
}

// Lays out a condition pack as consecutive items from 0. The count comes first as a low and a high
// byte. Each condition follows as four items: block, address low byte, address high byte, bit
// mask. Two conditions take 2 + 8 = 10 items.
template <class List>
void addConditionPack(colSetFilePackItems& items, const List& list) {
    const int32_t count = list.Count();
    int32_t n = 0;
    items.Add(n++, LoByte(count));
    items.Add(n++, HiByte(count));
    for (const auto& condition : list) {
        items.Add(n++, condition->BlockNr());
        items.Add(n++, LoByte(condition->Address()));
        items.Add(n++, HiByte(condition->Address()));
        items.Add(n++, condition->BitMask());
    }
}

// Looks up a pack item by the key built from its index.
uint8_t itemByte(const colSetFilePackItems& items, int32_t index) {
    return items.Item(QStringLiteral("k") + QString::number(index))->bteValue;
}

// Reads back the layout addConditionPack writes. The count is low byte + 256 × high byte, and
// record i starts after the count and the i earlier records.
template <class List>
void appendConditions(const colSetFilePackItems& items, List& list) {
    const int32_t count = itemByte(items, 0) + 256 * itemByte(items, 1);
    // A count above 32767 raises the overflow error before any condition is added.
    if (count > 32767) throw VbError::overflow();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = setfile::kConditionCountSize + setfile::kConditionRecordSize * i;
        // Conditions are appended, so whatever the list already held stays in front of them.
        list.Add(itemByte(items, at), itemByte(items, at + 1) + 256 * itemByte(items, at + 2),
                 itemByte(items, at + 3));
    }
}

}  // namespace

ISetFile::ISetFile(QObject* parent) : QObject(parent) {}

ISetFile::~ISetFile() = default;

// Any non-zero value makes testCancel raise and tells the file reader and writer to stop.
// reportFailure sets it back to 0.
void ISetFile::Cancel() {
    gSetCancel = -1;
}

// 2048 gives code 1 and 32768 gives code 5. A size that is not 1024 times a power of two from 1 to
// 32768, such as 1000 or 0, gives 16. The shift is done in 64 bits so code 15 cannot overflow.
int32_t ISetFile::GetEEsizeCode(int32_t lngSize) const {
    for (int32_t code = 0; code <= kLargestSizeCode; ++code)
        if ((int64_t{1024} << code) == lngSize) return code;
    return kLargestSizeCode + 1;
}

// Created on first use and shared. Loading appends to this list without clearing it.
std::shared_ptr<voSetFileLocks> ISetFile::SetFileLocks() {
    if (!m_locks) m_locks = std::make_shared<voSetFileLocks>();
    return m_locks;
}

std::shared_ptr<voSetFileWarnings> ISetFile::SetFileWarnings() {
    if (!m_warnings) m_warnings = std::make_shared<voSetFileWarnings>();
    return m_warnings;
}

// Builds "<serial>_YYMMDD_NN.set" and tries numbers from 01 upward until no file of that name
// exists in the folder, ignoring case. The number is padded to at least two digits, so 100 follows
// 99. strPath is joined to the name as it stands, so it needs its trailing separator.
QString ISetFile::GetNewBackupFileName(const QString& strSN, const QString& strPath) {
    const QDate today = Clock::current().now().date();
    const QString stamp = QString::number(today.year()).right(2) +
                          QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')) +
                          QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    for (int number = 1;; ++number) {
        const QString name = strSN + QLatin1Char('_') + stamp + QLatin1Char('_') +
                             QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) +
                             QStringLiteral(".set");
        // Yields on each try so the event loop keeps running while many numbers are already taken.
        Clock::current().yield();
        // Windows would find "x.SET" when asked for "x.set".
        const QFileInfo candidate(strPath + name);
        if (AppPaths::findCaseInsensitive(candidate.absolutePath(), candidate.fileName()).isEmpty())
            return name;
    }
}

void ISetFile::SelectFile(const QString& strInitDir, voFileBoxTypes voFileBoxType,
                          const QString& strFileName) {
    frmCom& dialog = frmCom::instance();
    dialog.Filter = QString::fromLatin1(kFilter);
    dialog.InitDir = strInitDir;
    // The file name is preset only when the folder exists. A save always presets it; an open
    // presets it only when it is empty or the file exists in that folder. strInitDir + strFileName
    // is joined directly, so the folder needs its trailing separator.
    if (!strInitDir.isEmpty() && QFileInfo(strInitDir).isDir()) {
        dialog.InitDir = strInitDir;
        if (voFileBoxType == voFileBoxSave)
            dialog.FileName = strFileName;
        else if (strFileName.isEmpty() || QFileInfo::exists(strInitDir + strFileName))
            dialog.FileName = strFileName;
    }
    const auto chosen = voFileBoxType == voFileBoxSave ? dialog.ShowSave() : dialog.ShowOpen();
    // A dismissed dialog leaves the earlier m_fileName in place, while an empty choice clears it.
    // Both raise the same cancel error.
    if (!chosen) throw dialogCancelError();
    if (chosen->isEmpty()) {
        m_fileName.clear();
        throw dialogCancelError();
    }
    m_fileName = *chosen;
}

// The device connection. Every path that reads or writes the device comes through here, so a
// missing connection raises "object not set" before anything is touched.
ISensMem& ISetFile::sensor() const {
    if (!m_sensor) throw VbError::objectNotSet();
    return *m_sensor;
}

// Polled before each byte in the pack loops, so a Cancel click stops a save or load between two
// bytes.
void ISetFile::testCancel() const {
    if (gSetCancel != 0) clsErrors::Raise(clsErrors::Cancel);
}

// ---------------------------------------------------------------- the file

void ISetFile::WriteSetFilePacks() {
    // The image takes the format and part bytes that SaveFile set. Progress is forwarded as a
    // signal, and the writer stops when gSetCancel is non-zero. No yield hook is given for
    // writing.
    setfile::SetFileHooks hooks;
    hooks.progress = [this](int percent) { emit Progress(percent); };
    hooks.cancelRequested = [] { return gSetCancel != 0; };
    setfile::SetFileWriter::write(m_fileName, m_packs.toImage(m_formatByte, m_partByte), hooks);
}

void ISetFile::ReadSetFilePacks() {
    setfile::SetFileHooks hooks;
    hooks.progress = [this](int percent) { emit Progress(percent); };
    hooks.cancelRequested = [] { return gSetCancel != 0; };
    hooks.yield = [] { Clock::current().yield(); };
    // The file's part byte is kept for completeFileImage, which decides with it where the image's
    // part byte comes from.
    const setfile::SetFileImage image = setfile::SetFileReader::read(m_fileName, hooks);
    m_packs.addImage(image);
    m_partByte = image.partByte;
}

// ---------------------------------------------------------------- saving

void ISetFile::SaveFile(voSaveFileOptions voSaveFileOption) {
    emit Logg(QStringLiteral("Saving setfile"));
    emit Action(QStringLiteral("Saving setfile"));
    try {
        // A file named earlier is reused; the dialog appears only when none is named.
        if (m_fileName.isEmpty()) SelectFile(QString(), voFileBoxSave, QString());
        m_formatByte = 1;
        // Clears the packs of any earlier save or load before new ones are built.
        m_packs.Clear();
        // The saved part byte is the device's own.
        m_partByte = sensor().AdressLevel()->Part(false);
        buildPacks(voSaveFileOption);
        WriteSetFilePacks();
        emit Logg(QStringLiteral("OK"));
        emit Action(QString());
    } catch (const VbError& error) {
        // Reports the error and resets the cancel flag, then rethrows so the caller still sees it.
        reportFailure(error);
        throw;
    }
}

// Resetting gSetCancel keeps the next save or load from being cancelled at once by an old click.
void ISetFile::reportFailure(const VbError& error) {
    emit Action(QString());
    emit Logg(error.text());
    gSetCancel = 0;
}

// Totals the file's size before any byte is read, so an oversized save fails before it starts.
// Values and masks each add a pack header plus one byte per EEPROM address. For 2048 bytes with
// both, that is 2 × (header + 2048). Platforms without an EEPROM image are not checked.
void ISetFile::refuseOversizedSave(voSaveFileOptions option, uint8_t platform) {
    if (!hasEepromImage(platform)) return;
    const SaveRow row = saveRow(option);
    // Only values and masks need the EEPROM size, which may cost a device read.
    const qint64 size = row.values || row.masks ? sensor().MemSize(enmEEPROM) : 0;
    const auto conditions = [](int32_t count) -> qint64 {
        // An empty condition list adds nothing, just as buildPacks writes no pack for it.
        if (count < 1) return 0;
        return setfile::layout::kPackHeaderSize + setfile::kConditionCountSize +
               qint64{setfile::kConditionRecordSize} * count;
    };
    qint64 total = 0;
    if (row.values) total += setfile::layout::kPackHeaderSize + size;
    if (row.masks) total += setfile::layout::kPackHeaderSize + size;
    if (row.locks) total += conditions(SetFileLocks()->Count());
    if (row.warnings) total += conditions(SetFileWarnings()->Count());
    if (total > setfile::layout::kMaxPackBytes) throw setfile::tooBigError();
}

void ISetFile::buildPacks(voSaveFileOptions option) {
    using setfile::layout::progressPercent;
    const uint8_t platform = sensor().Platform();
    refuseOversizedSave(option, platform);

    // The RAM image covers two ranges. The first kRamImageLowCount addresses start from 0, and
    // kRamImageHighCount more start at kRamImageHighStart. Item indexes run on without a gap, and
    // interpretPacks maps them back to addresses.
    if (platform == 5) {
        const auto items = m_packs.Add(setfile::RamImage)->Items();
        // The percentage counts against 255, not against the 240 bytes of the pack.
        const double last = 255;
        for (int32_t i = 0; i < setfile::kRamImageLowCount; ++i) {
            emit Progress(progressPercent(i, last));
            testCancel();
            items->Add(i, byteOf(*sensor().AdressLevel(), i, voRAM));
        }
        for (int32_t i = 0; i < setfile::kRamImageHighCount; ++i) {
            const int32_t k = setfile::kRamImageLowCount + i;
            emit Progress(progressPercent(k, last));
            testCancel();
            items->Add(k, byteOf(*sensor().AdressLevel(), setfile::kRamImageHighStart + i, voRAM));
        }
    } else if (platform == 6) {
        // Platform 6 always writes its fixed-size values pack, even for voSaveMask.
        const int32_t size = setfile::kPlatform6EepromSize;
        const auto values = m_packs.Add(setfile::Platform6Eeprom)->Items();
        for (int32_t i = 0; i < size; ++i) {
            // Counting against size − 1 makes the last byte report 100.
            emit Progress(progressPercent(i, size - 1));
            testCancel();
            values->Add(i, byteOf(*sensor().AdressLevel(), i, voEEPROM));
        }
        if (option == voSaveWithMask || option == voSaveMask) {
            const auto masks = m_packs.Add(setfile::Platform6Masks)->Items();
            // The mask pack begins with zero padding items, which interpretPacks skips when
            // reading.
            for (int32_t i = 0; i < setfile::kPlatform6MaskPadding; ++i) masks->Add(i, 0);
            for (int32_t i = 0; i < size; ++i) {
                emit Progress(progressPercent(i, size - 1));
                testCancel();
                masks->Add(setfile::kPlatform6MaskPadding + i,
                           sensor().AdressLevel()->Mask(i, voEEPROM));
            }
        }
    } else if (hasEepromImage(platform)) {
        const SaveRow row = saveRow(option);
        // The EEPROM size is asked for only when values or masks are written.
        const int32_t size = row.values || row.masks ? sensor().MemSize(enmEEPROM) : 0;
        if (row.values) {
            const auto items = m_packs.Add(setfile::EepromValues)->Items();
            for (int32_t i = 0; i < size; ++i) {
                emit Progress(progressPercent(i, size));
                testCancel();
                Clock::current().yield();
                const auto level = sensor().AdressLevel();
                // Where AdressGotValueP is false, the byte is saved as 0.
                items->Add(i,
                           level->AdressGotValueP(i, voEEPROM) ? byteOf(*level, i, voEEPROM) : 0);
            }
        }
        if (row.masks) {
            const auto items = m_packs.Add(setfile::EepromMasks)->Items();
            for (int32_t i = 0; i < size; ++i) {
                emit Progress(progressPercent(i, size));
                testCancel();
                Clock::current().yield();
                items->Add(i, sensor().AdressLevel()->Mask(i, voEEPROM));
            }
        }
        // A lock or warning pack is written only when asked for and when its list holds at least
        // one condition.
        if (row.locks && SetFileLocks()->Count() >= 1)
            addConditionPack(*m_packs.Add(setfile::FileLocks)->Items(), *SetFileLocks());
        if (row.warnings && SetFileWarnings()->Count() >= 1)
            addConditionPack(*m_packs.Add(setfile::FileWarnings)->Items(), *SetFileWarnings());
    }
}

// ---------------------------------------------------------------- loading

void ISetFile::LoadFile(voLoadFileOptions voLoadFileOption, voFileLockOptions voFileLockOption,
                        voFileWarningOptions voFileWarningOption, bool blnOpenAsBackup) {
    emit Logg(QStringLiteral("Loading setfile"));
    emit Action(QStringLiteral("Loading setfile"));
    try {
        // As in SaveFile, a file named earlier is reused.
        if (m_fileName.isEmpty()) SelectFile(QString(), voFileBoxOpen, QString());
        m_packs.Clear();
        // Each load starts from an empty file image, so bytes of an earlier file cannot carry into
        // this one.
        m_fileSensor = std::make_unique<ISensMem>();
        ReadSetFilePacks();
        const LoadState state = interpretPacks(voLoadFileOption);
        // Mask-only, lock-only, warning-only and add-mask loads skip completing the image and all
        // checks, including locks, warnings and the backup match.
        switch (voLoadFileOption) {
            case voLoadMask:
            case voLoadFileLock:
            case voLoadFileWarning:
            case voLoadAddMask:
                break;
            default:
                completeFileImage(state);
                testFile(voLoadFileOption, voFileLockOption, voFileWarningOption, blnOpenAsBackup);
                break;
        }
        // Options not listed change nothing on the device. Lock and warning loads only fill the
        // condition lists, which interpretPacks does.
        switch (voLoadFileOption) {
            case voLoadAll:
                copyAll(state);
                break;
            case voLoadMasked:
            case voLoadCurrMasked:
                copyMasked(voLoadFileOption, state);
                break;
            case voLoadMask:
            case voLoadMaskLockWarn:
            case voLoadAddMask:
                copyMasks(voLoadFileOption, state);
                break;
            default:
                break;
        }
        emit Logg(QStringLiteral("OK"));
        emit Action(QString());
    } catch (const VbError& error) {
        reportFailure(error);
        throw;
    }
}

// Each pack's items are written into the file image by position k, and the state records what the
// packs held. When several packs set length or platform, the last one wins.
ISetFile::LoadState ISetFile::interpretPacks(voLoadFileOptions option) {
    LoadState state;
    const auto file = m_fileSensor->AdressLevel();
    for (const auto& pack : m_packs) {
        const auto items = pack->Items();
        const int32_t count = items->Count();
        int32_t k = 0;
        for (const auto& item : *items) {
            emit Progress(setfile::layout::progressPercent(k, count));
            testCancel();
            Clock::current().yield();
            const uint8_t b = item->bteValue;
            bool nextPack = false;
            switch (pack->lngNR) {
                case setfile::RamImage: {
                    // Mirrors the two RAM ranges buildPacks writes. Indexes past the first range
                    // are moved up by kRamImageGap.
                    const int32_t adr =
                        k < setfile::kRamImageLowCount ? k : k + setfile::kRamImageGap;
                    setByteOf(*file, adr, voRAM, b);
                    state.ramAddresses.push_back(adr);
                    state.length = 0;
                    state.platform = 5;
                    state.ram = true;
                    break;
                }
                case setfile::Platform6Eeprom:
                case setfile::EepromValues:
                    setByteOf(*file, k, voEEPROM, b);
                    state.length = count;
                    // Any EepromValues pack records platform 7, whichever platform wrote it.
                    state.platform = pack->lngNR == setfile::Platform6Eeprom ? 6 : 7;
                    state.eeprom = true;
                    break;
                case setfile::EepromMasks:
                    file->setMask(k, voEEPROM, b);
                    state.length = count;
                    state.mask = true;
                    state.eeprom = true;
                    break;
                case setfile::FileLocks:
                    // The whole condition pack is decoded at its first item, unless the option
                    // excludes locks. nextPack then skips the rest of the pack's items.
                    if (option != voLoadMask && option != voLoadFileWarning &&
                        option != voLoadAddMask)
                        appendConditions(*items, *SetFileLocks());
                    nextPack = true;
                    break;
                case setfile::FileWarnings:
                    if (option != voLoadMask && option != voLoadFileLock &&
                        option != voLoadMaskLock && option != voLoadAddMask)
                        appendConditions(*items, *SetFileWarnings());
                    nextPack = true;
                    break;
                case setfile::Platform6Masks:
                    // The leading padding items carry no mask. Mask k belongs to address k minus
                    // the padding, and the length excludes the padding.
                    if (k >= setfile::kPlatform6MaskPadding)
                        file->setMask(k - setfile::kPlatform6MaskPadding, voEEPROM, b);
                    state.length = count - setfile::kPlatform6MaskPadding;
                    state.mask = true;
                    break;
                default:
                    // An unknown pack type stops the load with an error.
                    clsErrors::Raise(clsErrors::UnknownPackType);
            }
            if (nextPack) break;
            ++k;
        }
    }
    return state;
}

// Gives the file image a part byte and, on platforms 7 and 8, a size code, so that Platform(),
// MemSize() and PartNr() can be asked of it afterwards.
void ISetFile::completeFileImage(const LoadState& state) {
    const auto fileByte = [this](int32_t adr) {
        return byteOf(*m_fileSensor->AdressLevel(), adr, voEEPROM);
    };
    const auto setPart = [this](int32_t value) {
        setByteOf(*m_fileSensor->AdressLevel(), PartByteAddress, voRAM, value);
    };
    // For a length of 2048 this is 0x7E3, which is address 2019.
    const int32_t partFromTop = (state.length - 1) & kPartFromTop;
    // When the file carried a part byte, it is set first, and Platform() is asked of the image
    // only after that. On platforms 6, 7 and 8, the part byte held in the EEPROM image then
    // replaces it.
    if (m_partByte != 0) {
        setPart(m_partByte);
        const uint8_t platform = m_fileSensor->Platform();
        if (platform == 6)
            setPart(fileByte(kPlatform6PartAddress));
        else if (platform == 7 || platform == 8)
            setPart(fileByte(partFromTop));
    } else if (state.platform == 6) {
        setPart(fileByte(kPlatform6PartAddress));
    } else if (state.platform == 7) {
        setPart(fileByte(partFromTop));
    }
    const auto file = m_fileSensor->AdressLevel();
    const uint8_t platform = file->Platform();
    // The size code follows the loaded length: 2048 bytes give code 1.
    if (platform == 7 || platform == 8)
        setByteOf(*file, kSizeCodeAddress, voEEPROM, GetEEsizeCode(state.length));
}

void ISetFile::testFile(voLoadFileOptions option, voFileLockOptions lockOption,
                        voFileWarningOptions warningOption, bool openAsBackup) {
    // Masked loads merge byte for byte, so the file must match the device's platform and EEPROM
    // size.
    if (option == voLoadMasked || option == voLoadCurrMasked) {
        if (m_fileSensor->Platform() != sensor().Platform())
            clsErrors::Raise(clsErrors::FileCantBeUsed);
        if (m_fileSensor->MemSize(enmEEPROM) != sensor().MemSize(enmEEPROM))
            clsErrors::Raise(clsErrors::FileCantBeUsed);
    }
    if (lockOption == voUseFileLock) CheckFileLocks();
    if (warningOption == voUseFileWarning) CheckFileWarnings();
    // A backup may go back only onto the device it came from: both the part number and the serial
    // must match.
    if (openAsBackup) {
        if (sensor().PartNr() != m_fileSensor->PartNr())
            clsErrors::Raise(clsErrors::SerialNoMismatch);
        if (backupSerial(sensor()) != backupSerial(*m_fileSensor))
            clsErrors::Raise(clsErrors::SerialNoMismatch);
    }
}

// The serial number a backup must match. The connection's text is empty for
// serial numbers of more than five digits, which would let any two such
// devices pass as one; those are compared by their number instead.
QString ISetFile::backupSerial(ISensMem& connection) {
    const QString text = connection.SerialNr(false);
    if (!text.isEmpty()) return text;
    const uint8_t platform = connection.Platform();
    if (platform != 7 && platform != 8) return text;
    // For 2048 bytes this gives address 2022. The three bytes there are read least significant
    // first, and the result reads "<part>/<serial>".
    const int32_t adr = (connection.MemSize(enmEEPROM) - 1) & kSerialFromTop;
    const int32_t serial =
        connection.AdressLevel()->Value(adr, 3, voEEPROM, false, 0, voLSByteAtLowAdress);
    return QString::number(connection.PartNr()) + QLatin1Char('/') + QString::number(serial);
}

std::vector<int32_t> ISetFile::fileRamAddresses(const LoadState& state) {
    // Only platform-5 files carry RAM, and the link gives platform 5 no RAM
    // size: their RAM is the addresses their pack holds.
    const int32_t size = m_fileSensor->MemSize(enmRAM);
    // With no RAM size, only the addresses the RAM pack filled are used. Otherwise every address
    // from 0 to size − 1 is used.
    if (size <= 0) return state.ramAddresses;
    std::vector<int32_t> addresses(static_cast<size_t>(size));
    for (int32_t a = 0; a < size; ++a) addresses[static_cast<size_t>(a)] = a;
    return addresses;
}

void ISetFile::copyAll(const LoadState& state) {
    // The device is cleared first, so nothing outside the file's memory survives a full load.
    sensor().ClearAll();
    const auto copy = [this](int32_t adr, voMemTypes type) {
        const uint8_t value = byteOf(*m_fileSensor->AdressLevel(), adr, type);
        const uint8_t mask = m_fileSensor->AdressLevel()->Mask(adr, type);
        const auto device = sensor().AdressLevel();
        setByteOf(*device, adr, type, value);
        device->setMask(adr, type, mask);
    };
    if (state.ram)
        for (const int32_t adr : fileRamAddresses(state)) copy(adr, voRAM);
    if (state.eeprom) {
        const int32_t size = m_fileSensor->MemSize(enmEEPROM);
        for (int32_t adr = 0; adr < size; ++adr) copy(adr, voEEPROM);
    }
    const uint8_t platform = m_fileSensor->Platform();
    if (platform == 7 || platform == 8)
        setByteOf(*sensor().AdressLevel(), kSizeCodeAddress, voEEPROM,
                  byteOf(*m_fileSensor->AdressLevel(), kSizeCodeAddress, voEEPROM));
    // The part byte is always copied, whatever the platform.
    setByteOf(*sensor().AdressLevel(), PartByteAddress, voRAM,
              byteOf(*m_fileSensor->AdressLevel(), PartByteAddress, voRAM));
}

void ISetFile::copyMasked(voLoadFileOptions option, const LoadState& state) {
    if (!state.mask) clsErrors::Raise(clsErrors::NoMaskFound);
    const bool byDeviceMask = option == voLoadCurrMasked;
    // s is the mask that selects the file's bits; decideOnFileMask says whether
    // the file's own mask or s tells leave (0), copy (255) or merge.
    const auto merge = [this, byDeviceMask](int32_t adr, voMemTypes type, bool decideOnFileMask) {
        const uint8_t fileMask = m_fileSensor->AdressLevel()->Mask(adr, type);
        const uint8_t s = byDeviceMask ? sensor().AdressLevel()->Mask(adr, type) : fileMask;
        const uint8_t decide = decideOnFileMask ? fileMask : s;
        if (decide == 255) {
            const uint8_t value = byteOf(*m_fileSensor->AdressLevel(), adr, type);
            setByteOf(*sensor().AdressLevel(), adr, type, value);
        } else if (decide != 0) {
            const uint8_t device = byteOf(*sensor().AdressLevel(), adr, type);
            const uint8_t file = byteOf(*m_fileSensor->AdressLevel(), adr, type);
            setByteOf(*sensor().AdressLevel(), adr, type, (device & (255 - s)) + (file & s));
        }
        sensor().AdressLevel()->setMask(adr, type, s);
    };
    if (state.ram)
        for (const int32_t adr : fileRamAddresses(state)) merge(adr, voRAM, true);
    if (state.eeprom) {
        const int32_t size = m_fileSensor->MemSize(enmEEPROM);
        for (int32_t adr = 0; adr < size; ++adr) merge(adr, voEEPROM, false);
        // The ABC target is copied only when EEPROM was loaded, after its raw bytes have been
        // merged.
        copyAbcTarget(option);
    }
}

void ISetFile::copyMasks(voLoadFileOptions option, const LoadState& state) {
    if (!state.mask) clsErrors::Raise(clsErrors::NoMaskFound);
    const auto copy = [this, option](int32_t adr, voMemTypes type) {
        const uint8_t mask = m_fileSensor->AdressLevel()->Mask(adr, type);
        // voLoadAddMask keeps the device's mask wherever the file's mask is 0. Every other mask
        // load overwrites it.
        if (option != voLoadAddMask || mask != 0) sensor().AdressLevel()->setMask(adr, type, mask);
    };
    if (state.ram)
        for (const int32_t adr : fileRamAddresses(state)) copy(adr, voRAM);
    // EEPROM masks are copied up to the loaded length, not the image's size, because mask-only
    // loads never complete the image.
    if (state.eeprom)
        for (int32_t adr = 0; adr < state.length; ++adr) copy(adr, voEEPROM);
}

// The ABC target is copied in engineering units, so that the device's own
// calibration turns it back into its raw value. Any failure on the way leaves
// the device's ABC target as it was.
void ISetFile::copyAbcTarget(voLoadFileOptions option) {
    using MEMLINK_NS::CO2ABCtarget;
    try {
        ISensMem& maskSource = option == voLoadCurrMasked ? sensor() : *m_fileSensor;
        // The mask that decides comes from the device for voLoadCurrMasked and from the file
        // otherwise. The value always comes from the file.
        const auto maskNode = maskSource.ObjectLevel()->CommonNode(CO2ABCtarget, 0);
        if (maskNode && maskNode->Mask()) {
            const auto fileNode = m_fileSensor->ObjectLevel()->CommonNode(CO2ABCtarget, 0);
            if (fileNode) {
                // The value is passed through float before it is set.
                const auto target = static_cast<float>(fileNode->Value(false).toDouble());
                const auto deviceNode = sensor().ObjectLevel()->CommonNode(CO2ABCtarget, 0);
                if (deviceNode) deviceNode->setValue(VbVariant(static_cast<double>(target)), false);
            }
        }
    } catch (const VbError&) {
    }
    // The object map works on the levels of the connection fetched last; leave
    // it on the device's, not on the file image's.
    if (m_sensor) m_sensor->ObjectLevel();
}

// ---------------------------------------------------------------- checks

template <class List>
bool ISetFile::conditionsFit(const List& list) {
    ConditionBlocks blocks;
    for (const auto& condition : list) {
        // Platform 5 compares RAM at the condition's own address.
        const uint8_t platform = sensor().Platform();
        const int32_t mask = condition->BitMask();
        int32_t device = 0;
        int32_t file = 0;
        if (platform == 5) {
            const int32_t adr = condition->Address();
            device =
                sensor().AdressLevel()->Value(adr, 1, voRAM, false, mask, voLSByteAtHighAdress);
            file = m_fileSensor->AdressLevel()->Value(adr, 1, voRAM, false, mask,
                                                      voLSByteAtHighAdress);
        } else {
            // Other platforms mask the address into each side's EEPROM size. With 2048 bytes,
            // address 0x1805 becomes 0x005, so a file and a device of different sizes compare
            // their own addresses.
            const int32_t fileAdr = (m_fileSensor->MemSize(enmEEPROM) - 1) & condition->Address();
            const int32_t deviceAdr = (sensor().MemSize(enmEEPROM) - 1) & condition->Address();
            device = sensor().AdressLevel()->Value(deviceAdr, 1, voEEPROM, false, mask,
                                                   voLSByteAtHighAdress);
            file = m_fileSensor->AdressLevel()->Value(fileAdr, 1, voEEPROM, false, mask,
                                                      voLSByteAtHighAdress);
        }
        // Each side is read with the condition's bit mask passed to Value. The block is told
        // whether the two reads are equal.
        blocks.add(condition->BlockNr(), device == file);
    }
    return blocks.fits();
}

void ISetFile::CheckFileLocks() {
    if (m_ignoreFileLock) return;
    // An empty lock list passes, although an empty ConditionBlocks does not fit.
    if (SetFileLocks()->Count() == 0) return;
    if (!conditionsFit(*SetFileLocks())) clsErrors::Raise(clsErrors::FileCantBeUsed);
}

void ISetFile::CheckFileWarnings() {
    if (m_ignoreFileWarning) return;
    // A warning that does not fit only emits a signal; the load goes on.
    if (!conditionsFit(*SetFileWarnings())) emit SetFileWarning();
}

}  // namespace SETSTORE_NS
