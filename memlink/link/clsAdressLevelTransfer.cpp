#include <optional>
#include <vector>

#include "common/LineEvents.h"
#include "memlink/frames/VoBusFrames.h"
#include "memlink/link/AdressLevelShared.h"
#include "memlink/link/ModbusFrames.h"
#include "memlink/link/NetworkSelect.h"
#include "memlink/link/SerialLink.h"
#include "memlink/link/UnitOnLine.h"
#include "memlink/link/clsAdress.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"
#include "platform/ComPort.h"

// Reading and writing: which cells go out in which blocks, retries of an
// EEPROM write, the port and the production-network select.

namespace MEMLINK_NS {

using namespace adresslevel;

// The state one WriteToSensor call carries from block to block.
struct clsAdressLevel::WriteCall {
    voMemTypes memType = voRAM;
    uint8_t platform = 0;
    bool wordAligned = false;
    bool unlockNeeded = true;
    // An unlock went out in this call, so a failure must try to lock again.
    bool unlockSent = false;
    bool lockTried = false;
    bool writingShown = false;
};

// ---------------------------------------------------------------- port

#ifndef VENTORA_LEGACY_BUILD
void clsAdressLevel::OpenCOMport() {
    m_link->open();
}
void clsAdressLevel::CloseCOMport() {
    m_link->close();
}
#endif

void clsAdressLevel::RTSenable(bool NewValue) {
    m_link->port().setRTSEnable(NewValue);
}

int32_t clsAdressLevel::CRC(const QByteArray& ByteArray, int32_t& Size) {
    if (Size < 0) Size = static_cast<int32_t>(ByteArray.size());
    if (Size > ByteArray.size()) throw VbError::subscriptOutOfRange();
    return ModbusFrames::crc16(ByteArray, Size);
}

int32_t clsAdressLevel::CRC(const QByteArray& ByteArray, const int32_t& Size) {
    int32_t size = Size;
    return CRC(ByteArray, size);
}

VbVariant clsAdressLevel::ReadFromSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                         voMemTypes voMemType, voReadSensOptions voReadSensOption) {
    return readFromSensor(lngStartAdr, lngNrOfBytes, voMemType, voReadSensOption);
}

VbVariant clsAdressLevel::ReadFromSensor(const int32_t& lngStartAdr, const int32_t& lngNrOfBytes,
                                         voMemTypes voMemType, voReadSensOptions voReadSensOption) {
    int32_t start = lngStartAdr;
    int32_t count = lngNrOfBytes;
    return readFromSensor(start, count, voMemType, voReadSensOption);
}

VbVariant clsAdressLevel::WriteToSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                        voMemTypes voMemType,
                                        voWriteSensOptions voWriteSensOption) {
    return writeToSensor(lngStartAdr, lngNrOfBytes, voMemType, voWriteSensOption);
}

VbVariant clsAdressLevel::WriteToSensor(const int32_t& lngStartAdr, const int32_t& lngNrOfBytes,
                                        voMemTypes voMemType,
                                        voWriteSensOptions voWriteSensOption) {
    int32_t start = lngStartAdr;
    int32_t count = lngNrOfBytes;
    return writeToSensor(start, count, voMemType, voWriteSensOption);
}

void clsAdressLevel::checkProtocolCarries(voMemTypes voMemType, bool write) {
    if (gProtokoll == voMB) {
        if (write && voMemType == voMBIR) m_errors.Raise(clsErrors::MemTypeReadOnly);
        const bool carried = write ? ModbusFrames::writeFunction(voMemType) != 0
                                   : ModbusFrames::readFunction(voMemType) != 0;
        if (!carried) m_errors.Raise(clsErrors::MemTypeNotSupported);
    } else if (voMemType != voRAM && voMemType != voEEPROM) {
        m_errors.Raise(clsErrors::MemTypeNotSupported);
    }
}

void clsAdressLevel::checkExpressible(voMemTypes voMemType, int32_t first, int32_t last,
                                      bool write) {
    (void)write;
    if (first > last) return;
    bool fits = first >= 0;
    if (gProtokoll == voMB) {
        fits = fits && last <= (isRegister(voMemType) ? 0x1FFFF : 0xFFFF);
    } else if (HasLongAdress()) {
        fits = fits && last <= 0xFFFF;
    } else {
        // Nine address bits for RAM, word addresses 0..255 for EEPROM.
        fits = fits && last <= 511;
    }
    if (!fits) m_errors.Raise(clsErrors::MemTypeNotSupported);
}

VbVariant clsAdressLevel::readFromSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                         voMemTypes voMemType, voReadSensOptions voReadSensOption) {
    try {
        checkProtocolCarries(voMemType, false);
        if (voMemType == voEEPROM) lngStartAdr = lngStartAdr & (EEPROMsize() - 1);
        if (lngNrOfBytes == 0) {
            lngStartAdr = 0;
            lngNrOfBytes = MemSize(voMemType);
        }
        const int32_t start = lngStartAdr;
        const int32_t count = std::max(lngNrOfBytes, 0);
        const int32_t last = start + count - 1;

        std::vector<bool> marked(static_cast<size_t>(count), false);
        int32_t markedCount = 0;
        auto mark = [&](int32_t adr) {
            if (!marked[static_cast<size_t>(adr - start)]) {
                marked[static_cast<size_t>(adr - start)] = true;
                ++markedCount;
            }
        };
        switch (voReadSensOption) {
            case voAutoReadFromSensor:
                for (int32_t a = start; a <= last; ++a) {
                    if (!GetAdress(a, voMemType, true, true)->blnGotValueP) mark(a);
                }
                break;
            case voReadFromSensor:
                for (int32_t a = start; a <= last; ++a) mark(a);
                break;
            case voAutoReadMaskedAdressesFromSensor:
            case voReadMaskedAdressesFromSensor: {
                // Only the masked cells of this memory type inside the range:
                // a masked cell elsewhere is not what the caller asked for.
                const bool missingOnly = voReadSensOption == voAutoReadMaskedAdressesFromSensor;
                const auto from = m_cells.lower_bound({voMemType, start});
                const auto to = m_cells.upper_bound({voMemType, last});
                for (auto it = from; it != to; ++it) {
                    const clsAdress& cell = *it->second;
                    if (cell.bteMask > 0 && !(missingOnly && cell.blnGotValueP)) mark(cell.lngAdr);
                }
                break;
            }
        }

        SelectNetworkPosition();
        emit Action(QStringLiteral("Reading from sensor"));
        if (!AdressGotValueP(PartByteAddress, voRAM)) {
            int32_t adr = PartByteAddress;
            uint8_t one = 1;
            voMemTypes ram = voRAM;
            uint8_t timing = 0;
            ReadBlockVO(adr, one, ram, timing);
            // A read of the part byte alone has just been made: the unit is
            // not asked the same twice in a row.
            if (voMemType == voRAM && start == PartByteAddress && last == PartByteAddress) {
                marked.assign(marked.size(), false);
                markedCount = 0;
            }
        }
        const uint8_t platform = Platform();
        if (voMemType == voEEPROM && platform == 5) m_errors.Raise(clsErrors::CantAccessEEPROM);
        const bool longAdress = HasLongAdress();
        const bool wordAligned =
            (voMemType == voEEPROM && !longAdress) || (gProtokoll == voMB && isRegister(voMemType));
        if (markedCount > 0) {
            int32_t firstMarked = start;
            while (!marked[static_cast<size_t>(firstMarked - start)]) ++firstMarked;
            checkExpressible(voMemType, wordAligned ? (firstMarked & ~1) : firstMarked,
                             wordAligned ? (last | 1) : last, false);
        }

        uint8_t timing = platform;
        const int32_t maxBlock = gProtokoll == voMB ? ModbusFrames::MaxRead : VoBusFrames::MaxRead;
        auto readBlock = [&](int32_t blockStart, int32_t blockEnd) {
            int32_t n = blockEnd - blockStart + 1;
            if (wordAligned && (n & 1) != 0) ++n;
            int32_t adr = blockStart;
            auto count8 = static_cast<uint8_t>(n);
            voMemTypes memType = voMemType;
            ReadBlockVO(adr, count8, memType, timing);
        };
        int32_t passed = 0;
        bool open = false;
        int32_t blockStart = 0;
        for (int32_t a = start; a <= last; ++a) {
            if (marked[static_cast<size_t>(a - start)]) {
                emit Progress(percent(passed, markedCount));
                if (!open) {
                    blockStart = a;
                    if (wordAligned && (blockStart & 1) != 0) --blockStart;
                    open = true;
                }
                const bool ends = a - blockStart + 1 >= maxBlock || a == last;
                ++passed;
                if (ends) {
                    open = false;
                    readBlock(blockStart, a);
                }
            } else if (open) {
                open = false;
                readBlock(blockStart, a - 1);
            }
        }
        emit Action(QString());
        emit Progress(100);
    } catch (const VbError& e) {
        emit Action(QString());
        emit ComLogg(e.text());
        emit Progress(100);
        throw;
    }
    return VbVariant();
}

VbVariant clsAdressLevel::writeToSensor(int32_t& lngStartAdr, int32_t& lngNrOfBytes,
                                        voMemTypes voMemType,
                                        voWriteSensOptions voWriteSensOption) {
    const bool all =
        voWriteSensOption == voWriteToSensor || voWriteSensOption == voWriteMaskedAdressesToSensor;
    const bool masked = voWriteSensOption == voAutoWriteMaskedAdressesToSensor ||
                        voWriteSensOption == voWriteMaskedAdressesToSensor;
    WriteCall call;
    call.memType = voMemType;
    try {
        checkProtocolCarries(voMemType, true);
        if (voMemType == voEEPROM) lngStartAdr = lngStartAdr & (EEPROMsize() - 1);
        if (lngNrOfBytes == 0) {
            lngStartAdr = 0;
            lngNrOfBytes = MemSize(voMemType);
        }
        const int32_t start = lngStartAdr;
        const int32_t count = lngNrOfBytes;
        const int32_t last = start + count - 1;

        if (!AdressGotValueP(PartByteAddress, voRAM)) {
            emit Action(QStringLiteral("Reading Part"));
            int32_t adr = PartByteAddress;
            uint8_t one = 1;
            voMemTypes ram = voRAM;
            uint8_t timing = 0;
            ReadBlockVO(adr, one, ram, timing);
        }
        call.platform = Platform();
        const bool longAdress = HasLongAdress();
        call.wordAligned =
            (voMemType == voEEPROM && !longAdress) || (gProtokoll == voMB && isRegister(voMemType));
        call.unlockNeeded = true;
        emit Action(QStringLiteral("Searching"));

        auto candidate = [&](int32_t a) {
            const auto cell = GetAdress(a, voMemType, false, false);
            if (masked && (!cell || cell->bteMask == 0)) return false;
            if (!all && cell && cell->blnGotValueS && cell->bteValueS == cell->bteValueP) {
                return false;
            }
            return cell && cell->blnGotValueP;
        };
        // Refuse a range the protocol cannot address before anything goes out.
        for (int32_t a = start; a <= last; ++a) {
            if (candidate(a)) {
                checkExpressible(voMemType, call.wordAligned ? (a & ~1) : a,
                                 call.wordAligned ? (last | 1) : last, true);
                break;
            }
        }

        const int32_t maxWrite = gProtokoll == voMB && call.platform == 8 ? ModbusFrames::MaxWrite
                                                                          : VoBusFrames::MaxWrite;
        bool open = false;
        int32_t blockStart = 0;
        auto endBlock = [&](int32_t blockEnd) {
            open = false;
            int32_t n = blockEnd - blockStart + 1;
            if (call.wordAligned && (n & 1) != 0) ++n;
            writeBlockVerified(call, blockStart, n);
        };
        int32_t a = start;
        while (a <= last) {
            emit Progress(percent(a - start + 1, count));
            if (candidate(a)) {
                if (!open) {
                    blockStart = a;
                    if (call.wordAligned && (blockStart & 1) != 0) --blockStart;
                    open = true;
                }
                if (((a ^ blockStart) & 0x10) != 0) {
                    endBlock(a - 1);
                    continue;
                }
                if (a - blockStart + 1 >= maxWrite || a == last) endBlock(a);
                ++a;
            } else {
                if (open) {
                    endBlock(a - 1);
                    continue;
                }
                ++a;
            }
        }

        // Every block is in the unit: what fails now is the command that
        // ends the write.
        auto ending = [this](int32_t command, int32_t& stoppedAt) {
            try {
                SendCommandVO(command, 0);
            } catch (const VbError&) {
                ++stoppedAt;
                throw;
            }
        };
        if (!call.unlockNeeded) {
            emit Action(QStringLiteral("Locking EEPROM"));
            call.lockTried = true;
            ending(kLockEEPROM, m_stoppedAtLock);
        }
        if (voMemType == voEEPROM && (call.platform == 6 || call.platform == 61)) {
            emit Action(QStringLiteral("Sending EEPROM to RAM"));
            ending(kEEPROMtoRAM, m_stoppedAtSave);
        } else if (voMemType != voEEPROM && call.platform == 5) {
            emit Action(QStringLiteral("Sending RAM to EEPROM"));
            ending(kRAMtoEEPROM, m_stoppedAtSave);
        }
        emit Action(QString());
        emit Progress(0);
    } catch (const VbError& e) {
        // An EEPROM left unlocked would take any stray frame as a write, so
        // a failed write locks it again before it reports, as well as it can.
        // An unlock the unit refused unlocked nothing: no lock follows it.
        UnlockedUnits::writeFailed(KnownUnit(), currentPlace());
        // The write's own lock leaves the unit unlocked as far as anyone
        // knows when it never went out (the write gate refused it, a cancel
        // or the port stopped it first) or the unit refused it fewer times
        // than a refusing unit does; one whose answer was lost, or that the
        // unit kept refusing, has said what it can.
        const UnlockedUnits::State state = UnlockedUnits::stateOf(KnownUnit(), currentPlace());
        const bool lockAnswered = call.lockTried && (state == UnlockedUnits::State::LockUnsure ||
                                                     state == UnlockedUnits::State::RefusesLock);
        if (call.unlockSent && state != UnlockedUnits::State::Locked &&
            (!lockAnswered || WriteGate::refusalInForce())) {
            emit Action(QStringLiteral("Locking EEPROM"));
            lockAfterFailedWrite();
        }
        emit Action(QString());
        emit ComLogg(e.text());
        emit Progress(0);
        throw;
    }
    return VbVariant();
}

void clsAdressLevel::writeBlockVerified(WriteCall& call, int32_t start, int32_t count) {
    int retries = 0;
    for (;;) {
        if (call.memType == voEEPROM && call.unlockNeeded && call.platform != 5) {
            emit Action(QStringLiteral("Unlocking EEPROM"));
            call.unlockSent = true;
            int32_t command = kUnlockEEPROM;
            SendCommandVO(command, 0);
            call.unlockNeeded = false;
        }
        if (!call.writingShown) {
            emit Action(QStringLiteral("Writing to sensor"));
            call.writingShown = true;
        }
        WriteBlockVO(start, static_cast<uint8_t>(count), call.memType, 0);
        if (call.memType != voEEPROM) return;

        std::vector<uint8_t> written(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            written[static_cast<size_t>(i)] =
                GetAdress(start + i, call.memType, false, true)->bteValueS;
        }
        int32_t adr = start;
        auto count8 = static_cast<uint8_t>(count);
        voMemTypes memType = call.memType;
        uint8_t timing = 0;
        ReadBlockVO(adr, count8, memType, timing);

        int32_t differs = -1;
        for (int32_t i = 0; i < count && differs < 0; ++i) {
            if (GetAdress(start + i, call.memType, false, true)->bteValueS !=
                written[static_cast<size_t>(i)]) {
                differs = i;
            }
        }
        if (differs < 0) return;
        // The read-back put the device's bytes into the program values too;
        // the program still wants its own, also when it gives up.
        for (int32_t i = 0; i < count; ++i) {
            const auto cell = GetAdress(start + i, call.memType, false, true);
            cell->bteValueP = written[static_cast<size_t>(i)];
            cell->blnGotValueP = true;
        }
        if (retries == 1) m_errors.Raise(clsErrors::ErrorWritingEEPROM);
        ++retries;
        // What answers may not be the unit the write began with.
        LineEvents::exchangeFailed();
        call.unlockNeeded = true;
        // A device with word addresses cannot take one byte alone: the word
        // that holds it is written instead.
        if (call.wordAligned) {
            WriteBlockVO((start + differs) & ~1, 2, call.memType, call.platform);
        } else {
            WriteBlockVO(start + differs, 1, call.memType, call.platform);
        }
    }
}

void clsAdressLevel::lockAfterFailedWrite() {
    // The lock goes out after a cancel too: a cancel stops the write, and
    // the unit must not stay unlocked for it.
    const CancelHeld held;
    const UnlockedUnits::Place place = currentPlace();
    std::optional<uint8_t> sizeCode;
    const auto size = GetAdress(kSizeCodeAdress, voEEPROM, false, false);
    if (size && size->blnGotValueS) sizeCode = size->bteValueS;
    UnlockedUnits::lockAfterFailedWrite(
        KnownUnit(),
        [&place, sizeCode] {
            return UnitOnLine(place.port, place.networkId.value_or(-1), place.idx, place.idy, false,
                              kFewLockAttempts, sizeCode);
        },
        [this] { return SendLock(); },
        [this] {
            try {
                int32_t command = kLockEEPROM;
                SendCommandVO(command, 0);
            } catch (const VbError&) {
                // The write's error is the one the caller needs, not the lock's.
            }
        });
}

void clsAdressLevel::failTransfer(const VbError& error) {
    UnlockedUnits::writeFailed(KnownUnit(), currentPlace());
    try {
        m_link->close();
    } catch (const VbError&) {
        // The port could not even be looked up or closed; the caller needs
        // the error that ended the transfer.
    }
    trace(error.text());
    gCancel = false;
    throw error;
}

// ---------------------------------------------------------------- production network

void clsAdressLevel::SelectNetworkPosition() {
    const int32_t position = gComIDx;
    const int32_t board = gComIDy;
    try {
        if (!m_selected || *m_selected != std::pair<int32_t, int32_t>{position, board}) {
            const auto frame = NetworkSelect::frame(position, board);
            // A position or board the frame cannot carry would switch another
            // position onto the line.
            if (!frame) m_errors.Raise(clsErrors::IllegalId);
            const QString text =
                QStringLiteral("Changing to pos %1 on board nr %2").arg(position).arg(board);
            emit Action(text);
            trace(text);
            m_link->open();
            NetworkSelect::run(*m_link, *frame);
            // Only an acknowledged select has switched the line.
            m_selected = std::pair<int32_t, int32_t>{position, board};
        }
        m_link->close();
        emit Action(QString());
        trace(QStringLiteral("OK"));
    } catch (const VbError& e) {
        m_selected.reset();
        try {
            m_link->close();
        } catch (const VbError&) {
            // Reported below is the error that ended the select.
        }
        emit Action(QString());
        trace(e.text());
        gCancel = false;
        throw;
    }
}

}  // namespace MEMLINK_NS
