#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/BuildVariant.h"
#include "common/VbError.h"
#include "memlink/link/ISensMem.h"
#include "setstore/SetFileEnums.h"
#include "setstore/colSetFilePacks.h"
#include "setstore/voSetFileLocks.h"
#include "setstore/voSetFileWarnings.h"

namespace SETSTORE_NS {

// A settings file and what moves through it: SaveFile turns the memory image
// of the device given through setSensor into a ".set" file, LoadFile brings
// such a file into that memory image (program side only; the client sends it
// to the device afterwards), with masks, file locks, file warnings and the
// backup test. Work is reported through Logg, Action and Progress; a warning
// set that does not fit raises SetFileWarning. Failures are VbError with the
// library's numbers (1024, 1301-1305, 32755) or those of the device link, the
// file system and the dialog.
class ISetFile : public QObject {
    Q_OBJECT

public:
    explicit ISetFile(QObject* parent = nullptr);
    ~ISetFile() override;

    QString FileName() const { return m_fileName; }
    void setFileName(const QString& value) { m_fileName = value; }
    bool IgnoreFileLock() const { return m_ignoreFileLock; }
    void setIgnoreFileLock(bool value) { m_ignoreFileLock = value; }
    bool IgnoreFileWarning() const { return m_ignoreFileWarning; }
    void setIgnoreFileWarning(bool value) { m_ignoreFileWarning = value; }

    // Asks the running (or else the next) save or load of any ISetFile of
    // this library build to stop at its next byte with 32755.
    void Cancel();
    // i for an EEPROM of 2^i * 1024 bytes (i = 0..15), else 16.
    int32_t GetEEsizeCode(int32_t lngSize) const;

    // Created empty on first use; the caller and the object share the list.
    std::shared_ptr<voSetFileLocks> SetFileLocks();
    std::shared_ptr<voSetFileWarnings> SetFileWarnings();
    void setSetFileLocks(std::shared_ptr<voSetFileLocks> list) { m_locks = std::move(list); }
    void setSetFileWarnings(std::shared_ptr<voSetFileWarnings> list) {
        m_warnings = std::move(list);
    }

    // The device's connection object; saving and loading reach the device
    // only through it. Its own events are not forwarded.
    void setSensor(MEMLINK_NS::ISensMem* sensor) { m_sensor = sensor; }

    // "<strSN>_yymmdd_NN.set" with the first NN (01, 02, ...) for which no
    // file strPath & name exists; the path is not part of the result.
    QString GetNewBackupFileName(const QString& strSN, const QString& strPath = QString());

    void LoadFile(voLoadFileOptions voLoadFileOption,
                  voFileLockOptions voFileLockOption = voUseFileLock,
                  voFileWarningOptions voFileWarningOption = voUseFileWarning,
                  bool blnOpenAsBackup = false);
    void SaveFile(voSaveFileOptions voSaveFileOption);
    // Lets the user choose FileName; a cancel is 32755 and keeps FileName.
    void SelectFile(const QString& strInitDir = QString(),
                    voFileBoxTypes voFileBoxType = voFileBoxOpen,
                    const QString& strFileName = QString());

signals:
    void Logg(QString strLoggText);
    void Action(QString strActionText);
    void Progress(int intValue);
    void SetFileWarning();

private:
    // What the packs of a loaded file said about it.
    struct LoadState {
        int32_t length = 0;    // L: length of the file's EEPROM image
        uint8_t platform = 0;  // P: by the kind of value pack
        bool ram = false;
        bool eeprom = false;
        bool mask = false;
        std::vector<int32_t> ramAddresses;  // the RAM addresses a pack of type 1 set
    };

    MEMLINK_NS::ISensMem& sensor() const;

    void WriteSetFilePacks();
    void ReadSetFilePacks();

    void buildPacks(voSaveFileOptions option);
    // How a save or load that failed ends, before the error goes on.
    void reportFailure(const VbError& error);
    void refuseOversizedSave(voSaveFileOptions option, uint8_t platform);
    void testCancel() const;

    LoadState interpretPacks(voLoadFileOptions option);
    void completeFileImage(const LoadState& state);
    void testFile(voLoadFileOptions option, voFileLockOptions lockOption,
                  voFileWarningOptions warningOption, bool openAsBackup);
    void copyAll(const LoadState& state);
    void copyMasked(voLoadFileOptions option, const LoadState& state);
    void copyMasks(voLoadFileOptions option, const LoadState& state);
    void copyAbcTarget(voLoadFileOptions option);
    std::vector<int32_t> fileRamAddresses(const LoadState& state);

    void CheckFileLocks();
    void CheckFileWarnings();
    template <class List>
    bool conditionsFit(const List& list);
    QString backupSerial(MEMLINK_NS::ISensMem& connection);

    QString m_fileName;
    bool m_ignoreFileLock = false;
    bool m_ignoreFileWarning = false;
    colSetFilePacks m_packs;
    uint8_t m_partByte = 0;
    uint8_t m_formatByte = 0;
    std::shared_ptr<voSetFileLocks> m_locks;
    std::shared_ptr<voSetFileWarnings> m_warnings;
    std::unique_ptr<MEMLINK_NS::ISensMem> m_fileSensor;  // the scratch connection
    QPointer<MEMLINK_NS::ISensMem> m_sensor;
};

}  // namespace SETSTORE_NS
