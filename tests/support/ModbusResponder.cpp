/*
 * Received bytes go to receive, which buffers them and hands a frame to request as soon as the
 * buffer ends in a whole request with a good CRC; lineQuiet deals with whatever is left once the
 * line falls quiet. request takes one fault from the queue, checks the address and passes the
 * frame to carryOut. carryOut reads or changes the DeviceState and fills in the log note. disturb
 * then alters the reply as the fault says and logs what is sent.
 */
#include "ModbusResponder.h"

#include <string>

namespace emu {

namespace {

using modbus::Bytes;

int word(const Bytes& frame, std::size_t at) {
    return frame[at] << 8 | frame[at + 1];
}

std::string withFault(std::string note, const Fault& fault) {
    if (fault.kind == FaultKind::None) return note;
    return note + " [" + faultName(fault.kind) + "]";
}

}  // namespace

ModbusResponder::ModbusResponder(DeviceState& state, const DeviceProfile& profile,
                                 FaultQueue& faults, FrameLog& log)
    : m_state(state), m_profile(profile), m_faults(faults), m_log(log) {}

std::optional<Transmission> ModbusResponder::receive(std::uint8_t byte) {
    m_frame.push_back(byte);
    // A buffer longer than the longest RTU frame can no longer end in a request, so it is logged
    // and dropped, which bounds its growth.
    if (m_frame.size() > modbus::kMaxFrame) {
        m_log.record(Direction::Received, m_frame, "not a request");
        m_frame.clear();
        return std::nullopt;
    }
    // The check runs after every byte, so a request is answered as soon as its last CRC byte
    // arrives, without waiting for the quiet gap.
    const auto start = requestAtEnd();
    if (!start) return std::nullopt;
    const auto noiseEnd = m_frame.begin() + static_cast<std::ptrdiff_t>(*start);
    if (noiseEnd != m_frame.begin())
        m_log.record(Direction::Received, Bytes(m_frame.begin(), noiseEnd), "not a request");
    const Bytes frame(noiseEnd, m_frame.end());
    m_frame.clear();
    return request(frame);
}

std::chrono::microseconds ModbusResponder::frameGap(const LineSettings& line) const {
    return modbus::frameGap(line);
}

std::optional<Transmission> ModbusResponder::lineQuiet() {
    Bytes frame;
    frame.swap(m_frame);
    // Swapping empties the buffer whatever happens next; a frame of at least 4 bytes with a good
    // CRC that receive did not end goes on to carryOut, which refuses it with exception 1 or 3.
    if (frame.empty()) return std::nullopt;
    // A frame with a good CRC that no length rule ended: a function the
    // device does not have, or one of its own in a form it does not take.
    if (frame.size() >= 4 && modbus::crcOk(frame)) return request(frame);
    // Only bytes that name a function of the device begin a request.
    const auto complete = frame.size() < 2 ? std::nullopt : modbus::requestComplete(frame);
    // A known length equal to the bytes held means only the CRC failed, because requestAtEnd would
    // otherwise have taken the frame at start 0; any other known length is logged as not a
    // request.
    const char* note = !complete                   ? "not a request"
                       : *complete == 0            ? "incomplete request"
                       : *complete == frame.size() ? "bad CRC"
                                                   : "not a request";
    m_log.record(Direction::Received, frame, note);
    return std::nullopt;
}

bool ModbusResponder::addressedHere(std::uint8_t slave) const {
    // The point-to-point address 254 always matches; the bus address matches only when the
    // profile's value is not negative.
    return slave == modbus::kPointToPointSlave ||
           (m_profile.busAddress >= 0 && slave == m_profile.busAddress);
}

std::optional<std::size_t> ModbusResponder::requestAtEnd() const {
    // Starts are tried earliest first and each leaves at least 4 bytes, so the longest tail that
    // is a whole request wins.
    for (std::size_t start = 0; start + 4 <= m_frame.size(); ++start) {
        const std::span<const std::uint8_t> tail(m_frame.data() + start, m_frame.size() - start);
        // After noise only a request this device takes tells where the noise ends.
        if (start > 0 && !addressedHere(tail[0]) && tail[0] != modbus::kBroadcast) continue;
        // A start matches only when the request's known length covers exactly the bytes from there
        // to the end and the CRC fits; for example one noise byte followed by an 8-byte read
        // addressed to 254 matches at start 1.
        const auto complete = modbus::requestComplete(tail);
        if (complete && *complete == tail.size() && modbus::crcOk(tail)) return start;
    }
    return std::nullopt;
}

std::optional<Transmission> ModbusResponder::request(const Bytes& frame) {
    // The fault is taken before the address check, so requests for other slaves and broadcasts use
    // up queued faults too.
    const Fault fault = m_faults.takeForExchange();
    const std::uint8_t slave = frame[0];
    if (!addressedHere(slave) && slave != modbus::kBroadcast) {
        m_log.record(Direction::Received, frame, "not for this device");
        return std::nullopt;
    }
    // A refusal fault answers with an exception carrying the fault's first byte, or 4 when it has
    // none, without carrying out the request. It passes an empty fault to disturb, so the refusal
    // is sent unaltered.
    if (fault.kind == FaultKind::Refused && slave != modbus::kBroadcast) {
        m_log.record(Direction::Received, frame, withFault("request", fault));
        const Bytes refusal = modbus::exception(
            slave, frame[1], fault.bytes.empty() ? std::uint8_t{4} : fault.bytes.front());
        return disturb(refusal, frame, Fault{}, withFault("reply", fault));
    }
    std::string note;
    Bytes reply = carryOut(frame, note);
    m_log.record(Direction::Received, frame, withFault(note, fault));
    // Broadcasts change the state but get no reply, and the fault taken for them has no effect.
    if (slave == modbus::kBroadcast) return std::nullopt;
    return disturb(std::move(reply), frame, fault, withFault("reply", fault));
}

Bytes ModbusResponder::carryOut(const Bytes& frame, std::string& note) {
    const std::uint8_t slave = frame[0];
    const std::uint8_t function = frame[1];
    // Only frames from lineQuiet can reach this point with a length that disagrees with the
    // function, for example an odd-length function 6 frame whose last two bytes happen to fit the
    // CRC.
    if (modbus::knownFunction(function) && modbus::requestComplete(frame) != frame.size()) {
        note = "function " + std::to_string(function) + ", refused: malformed";
        return modbus::exception(slave, function, modbus::kIllegalValue);
    }
    switch (function) {
        case modbus::ReadRam:
        case modbus::ReadFlash:
        case modbus::ReadEeprom: {
            // Byte access reads a big-endian address from bytes 2 and 3 and a count from byte 4,
            // and passes both to the state as they are.
            const int address = word(frame, 2);
            const int count = frame[4];
            Bytes data;
            if (function == modbus::ReadRam) {
                note = "read RAM ";
                data = m_state.readRam(address, count);
            } else if (function == modbus::ReadEeprom) {
                note = "read EEPROM ";
                data = m_state.readEeprom(address, count);
            } else {
                note = "read FLASH ";
                // FLASH reads are answered with count bytes of 0xFF, without consulting the state.
                data.assign(static_cast<std::size_t>(count), 0xFF);
            }
            note += std::to_string(address) + " x" + std::to_string(count);
            return modbus::readReply(slave, function, data);
        }
        case modbus::ReadHolding:
        case modbus::ReadInput: {
            const int first = word(frame, 2);
            const int count = word(frame, 4);
            note = std::string(function == modbus::ReadHolding ? "read HR " : "read IR ") +
                   std::to_string(first) + " x" + std::to_string(count);
            // The count is checked before the range, so first 40 with count 0 is refused with 3
            // rather than 2.
            if (count < 1 || count > modbus::kMaxReadRegisters) {
                note += ", refused: count";
                return modbus::exception(slave, function, modbus::kIllegalValue);
            }
            // Only registers 0 to 31 exist: first 30 with count 3 reaches 33 and is refused with
            // 2.
            if (first + count > modbus::kRegisters) {
                note += ", refused: no such register";
                return modbus::exception(slave, function, modbus::kIllegalAddress);
            }
            Bytes data;
            for (int r = first; r < first + count; ++r) {
                const std::uint16_t v = function == modbus::ReadHolding ? m_state.holdingRegister(r)
                                                                        : m_state.inputRegister(r);
                data.push_back(static_cast<std::uint8_t>(v >> 8));
                data.push_back(static_cast<std::uint8_t>(v & 0xFF));
            }
            return modbus::readReply(slave, function, data);
        }
        case modbus::WriteRam:
        case modbus::WriteEeprom: {
            const int address = word(frame, 2);
            // The data lies between the count byte at 4 and the CRC; requestComplete has already
            // made its size equal to the count.
            const Bytes data(frame.begin() + 5, frame.end() - 2);
            note = std::string(function == modbus::WriteRam ? "write RAM " : "write EEPROM ") +
                   std::to_string(address) + " x" + std::to_string(data.size());
            if (function == modbus::WriteRam) {
                m_state.writeRam(address, data);
                return modbus::acknowledgement(slave, function);
            }
            if (m_state.eepromLocked()) {
                note += ", refused: locked";
                return modbus::exception(slave, function, 4);
            }
            Bytes stored = data;
            // A verify-mismatch fault stores the inverted bytes yet still acknowledges, so only a
            // later read shows the difference. This fault is taken separately from the exchange
            // fault.
            if (m_faults.takeVerifyMismatch()) {
                for (std::uint8_t& b : stored) b = static_cast<std::uint8_t>(~b);
                note += std::string(" [") + faultName(FaultKind::VerifyMismatch) + "]";
            }
            m_state.storeEeprom(address, stored);
            return modbus::acknowledgement(slave, function);
        }
        case modbus::WriteRegister: {
            const int first = word(frame, 2);
            // Function 6 has no count: every byte from index 4 up to the CRC is register data, two
            // bytes per register, high byte first.
            const Bytes data(frame.begin() + 4, frame.end() - 2);
            note = "write HR " + std::to_string(first) + " x" + std::to_string(data.size() / 2);
            // For example, first 31 with 4 data bytes covers registers 31 and 32; 33 > 32, so it
            // is refused with 2 and nothing is written.
            if (first + static_cast<int>(data.size() / 2) > modbus::kRegisters) {
                note += ", refused: no such register";
                return modbus::exception(slave, function, modbus::kIllegalAddress);
            }
            for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
                m_state.setHoldingRegister(first + static_cast<int>(i / 2),
                                           static_cast<std::uint16_t>(data[i] << 8 | data[i + 1]));
            }
            // When the profile asks for it, a single-register write is answered by echoing the
            // request frame; every other write gets the short acknowledgement.
            if (data.size() == 2 && m_profile.echoesRegisterWrite) return frame;
            return modbus::acknowledgement(slave, function);
        }
        case modbus::Command: {
            const auto command = modbus::commandOfSubCode(frame[2]);
            if (!command) {
                note = "command " + std::to_string(frame[2]) + ", refused: unknown";
                return modbus::exception(slave, function, 1);
            }
            note = std::string("command ") + commandName(*command);
            const Bytes data(frame.begin() + 4, frame.end() - 2);
            // The data is compared in full, so "RESTART" followed by a zero byte is refused with
            // 3.
            if (data != modbus::commandData(*command, m_profile.confirmations)) {
                note += ", refused: confirmation";
                return modbus::exception(slave, function, 3);
            }
            m_state.execute(*command);
            return modbus::acknowledgement(slave, function);
        }
        default:
            note = "unknown function " + std::to_string(function);
            return modbus::exception(slave, function, modbus::kIllegalFunction);
    }
}

std::optional<Transmission> ModbusResponder::disturb(Bytes reply, const Bytes& frame,
                                                     const Fault& fault, std::string note) {
    Transmission t;
    // The alterations work on the finished frame with its CRC and never recompute it: BadChecksum
    // adds one to the last byte, ShortReply drops that byte, and LongReply appends after it.
    switch (fault.kind) {
        case FaultKind::NoReply:
        case FaultKind::NoReady:
            return std::nullopt;
        case FaultKind::BadChecksum:
            ++reply.back();
            break;
        case FaultKind::ShortError:
            // ShortError sends just the request's function and a code (2 when the fault has no
            // bytes), with no slave byte and no CRC.
            reply = {frame[1], fault.bytes.empty() ? std::uint8_t{2} : fault.bytes.front()};
            break;
        case FaultKind::Exception:
            reply = modbus::exception(frame[0], frame[1],
                                      fault.bytes.empty() ? std::uint8_t{4} : fault.bytes.front());
            break;
        case FaultKind::WrongAck:
            reply[1] = fault.bytes.empty() ? static_cast<std::uint8_t>(reply[1] ^ 0x01)
                                           : fault.bytes.front();
            break;
        case FaultKind::ShortReply:
            reply.pop_back();
            break;
        case FaultKind::LongReply:
            if (fault.bytes.empty())
                reply.push_back(0x00);
            else
                reply.insert(reply.end(), fault.bytes.begin(), fault.bytes.end());
            break;
        case FaultKind::SlowBytes:
            // The timing faults keep the bytes unchanged and only set the Transmission's delay
            // between bytes or its delay before the first byte.
            t.between = fault.delay;
            break;
        case FaultKind::LateReply:
            t.before = fault.delay;
            break;
        default:
            break;
    }
    t.bytes = std::move(reply);
    m_log.record(Direction::Sent, t.bytes, std::move(note));
    return t;
}

}  // namespace emu
