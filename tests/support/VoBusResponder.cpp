/*
 * Emulates the device end of a VoBus exchange, fed one received byte at a time. While no exchange
 * is open, receive hands each byte to select, which takes the exchange's fault from the queue and
 * answers with ready. Once selected, receive gathers bytes until requestLength says the frame is
 * whole. request then parses it, carries it out against the device state, and passes the reply
 * through disturb, which applies that same fault. Received bytes and sent replies are logged with
 * notes tagged by the fault; lineQuiet drops an open exchange.
 */
#include "VoBusResponder.h"

#include <string>

namespace emu {

namespace {

using vobus::Bytes;

std::string memoryName(vobus::Memory memory) {
    return memory == vobus::Memory::Eeprom ? "EEPROM" : "RAM";
}

// Adds the fault's name in brackets, as in "select [name]"; the note is returned unchanged when
// there is no fault.
std::string withFault(std::string note, const Fault& fault) {
    if (fault.kind == FaultKind::None) return note;
    return note + " [" + faultName(fault.kind) + "]";
}

// Lets a fault given no bytes still produce a reply byte, such as NAK.
std::uint8_t firstOr(const std::vector<std::uint8_t>& bytes, std::uint8_t fallback) {
    return bytes.empty() ? fallback : bytes.front();
}

}  // namespace

VoBusResponder::VoBusResponder(DeviceState& state, const DeviceProfile& profile, FaultQueue& faults,
                               FrameLog& log)
    : m_state(state), m_profile(profile), m_faults(faults), m_log(log) {}

std::optional<Transmission> VoBusResponder::receive(std::uint8_t byte) {
    if (!m_selected) return select(byte);
    if (m_frame.empty() &&
        !vobus::requestLength(byte, m_profile.addressLayout(), m_profile.commandSet)) {
        // No request starts with it: the PC has moved on, and the byte may
        // well be the next select.
        m_selected = false;
        return select(byte);
    }
    m_frame.push_back(byte);
    // m_frame[0] passed requestLength above, so the optional holds a length. With a length of 4,
    // bytes one to three return nothing and the fourth completes the frame.
    if (m_frame.size() <
        *vobus::requestLength(m_frame[0], m_profile.addressLayout(), m_profile.commandSet))
        return std::nullopt;
    // The exchange closes before the reply, so the next byte received is treated as a select
    // again.
    m_selected = false;
    Bytes frame;
    // Swapping empties m_frame for the next exchange.
    frame.swap(m_frame);
    return request(frame);
}

std::optional<Transmission> VoBusResponder::lineQuiet() {
    if (!m_selected) return std::nullopt;
    // Only a partial request is logged; a select with no request after it leaves nothing to
    // record.
    if (!m_frame.empty())
        m_log.record(Direction::Received, m_frame, withFault("incomplete request", m_fault));
    m_selected = false;
    m_frame.clear();
    return std::nullopt;
}

std::optional<Transmission> VoBusResponder::select(std::uint8_t byte) {
    // An unanswered select takes no fault, so each fault is spent on an exchange the device
    // actually joins.
    if (!vobus::answersSelect(byte, m_profile.busAddress, m_profile.answersPointToPoint)) {
        m_log.record(Direction::Received, {byte}, "ignored");
        return std::nullopt;
    }
    m_fault = m_faults.takeForExchange();
    m_log.record(Direction::Received, {byte}, withFault("select", m_fault));
    switch (m_fault.kind) {
        case FaultKind::NoReady:
            return std::nullopt;
        // m_selected stays false, so the bytes that follow are read as selects.
        case FaultKind::WrongReady:
            return send({{firstOr(m_fault.bytes, vobus::kNak)}}, "wrong ready");
        case FaultKind::LateReady:
            m_selected = true;
            return send({{vobus::kReady}, m_fault.delay}, "late ready");
        default:
            m_selected = true;
            // The profile's delay still answers with ready, but logs it as late.
            if (m_profile.readyAfter.count() > 0)
                return send({{vobus::kReady}, m_profile.readyAfter}, "late ready");
            return send({{vobus::kReady}}, "ready");
    }
}

std::optional<Transmission> VoBusResponder::request(const Bytes& frame) {
    // The request is not parsed or carried out, and disturb is skipped.
    if (m_fault.kind == FaultKind::Refused) {
        m_log.record(Direction::Received, frame, withFault("request", m_fault));
        return send({{vobus::kNak}}, withFault("reply", m_fault));
    }
    const auto parsed = vobus::parseRequest(frame, m_profile.addressLayout(), m_profile.commandSet);
    std::string note;
    Bytes reply = carryOut(parsed, note);
    m_log.record(Direction::Received, frame, withFault(note, m_fault));
    // Only accepted reads let the BadChecksum fault alter the reply.
    const bool readReply = parsed.verdict == vobus::RequestVerdict::Accepted &&
                           std::holds_alternative<vobus::ReadRequest>(parsed.request);
    return disturb(std::move(reply), readReply);
}

Bytes VoBusResponder::carryOut(const vobus::ParsedRequest& parsed, std::string& note) {
    if (parsed.verdict == vobus::RequestVerdict::BadChecksum) {
        note = "bad checksum";
        return {vobus::kNak};
    }
    if (const auto* read = std::get_if<vobus::ReadRequest>(&parsed.request)) {
        note = "read " + memoryName(read->memory) + " " + std::to_string(read->address) + " x" +
               std::to_string(read->count);
        return vobus::readReply(read->memory == vobus::Memory::Eeprom
                                    ? m_state.readEeprom(read->address, read->count)
                                    : m_state.readRam(read->address, read->count));
    }
    if (const auto* w = std::get_if<vobus::WriteRequest>(&parsed.request)) return write(*w, note);
    // Neither a read nor a write, so the request must be a command; std::get throws otherwise.
    return command(std::get<vobus::CommandRequest>(parsed.request), note);
}

Bytes VoBusResponder::write(const vobus::WriteRequest& w, std::string& note) {
    note = "write " + memoryName(w.memory) + " " + std::to_string(w.address) + " x" +
           std::to_string(w.data.size());
    if (w.memory == vobus::Memory::Ram) {
        m_state.writeRam(w.address, w.data);
        return {vobus::kAck};
    }
    if (m_state.eepromLocked()) {
        note += ", refused: locked";
        return {vobus::kNak};
    }
    Bytes stored = w.data;
    // Inverted bytes are stored but still acknowledged, so only reading them back shows the
    // mismatch: 0x0F is stored as 0xF0.
    if (m_faults.takeVerifyMismatch()) {
        for (std::uint8_t& b : stored) b = static_cast<std::uint8_t>(~b);
        note += " [" + std::string(faultName(FaultKind::VerifyMismatch)) + "]";
    }
    m_state.storeEeprom(w.address, stored);
    return {vobus::kAck};
}

Bytes VoBusResponder::command(const vobus::CommandRequest& c, std::string& note) {
    note = std::string("command ") + commandName(c.command);
    const auto expected = vobus::commandArgument(c.command, m_profile.commandSet, m_profile.guards);
    // A command with no expected argument is refused, like one with the wrong argument.
    if (!expected || *expected != c.argument) {
        note += ", refused: argument " + std::to_string(c.argument);
        return {vobus::kNak};
    }
    m_state.execute(c.command);
    return {vobus::kAck};
}

std::optional<Transmission> VoBusResponder::disturb(Bytes reply, bool readReply) {
    Transmission t;
    switch (m_fault.kind) {
        case FaultKind::NoReply:
            return std::nullopt;
        case FaultKind::WrongAck:
            reply.front() = firstOr(m_fault.bytes, vobus::kNak);
            break;
        case FaultKind::BadChecksum:
            // The last byte is incremented and wraps at 0xFF, so a one-byte change breaks the read
            // reply.
            if (readReply) ++reply.back();
            break;
        case FaultKind::ShortReply:
            // A one-byte ACK becomes empty here, and send then transmits nothing.
            reply.pop_back();
            break;
        case FaultKind::LongReply:
            if (m_fault.bytes.empty())
                reply.push_back(0x00);
            else
                reply.insert(reply.end(), m_fault.bytes.begin(), m_fault.bytes.end());
            break;
        case FaultKind::GarbageBefore: {
            // With no fault bytes, 0xFF 0x00 is sent ahead of the reply.
            const Bytes garbage = m_fault.bytes.empty() ? Bytes{0xFF, 0x00} : m_fault.bytes;
            reply.insert(reply.begin(), garbage.begin(), garbage.end());
            break;
        }
        case FaultKind::SlowBytes:
            // between spaces the reply's bytes, while before delays its start.
            t.between = m_fault.delay;
            break;
        case FaultKind::LateReply:
            t.before = m_fault.delay;
            break;
        default:
            break;
    }
    t.bytes = std::move(reply);
    return send(std::move(t), withFault("reply", m_fault));
}

std::optional<Transmission> VoBusResponder::send(Transmission transmission, std::string note) {
    // An empty transmission is neither logged nor sent.
    if (transmission.bytes.empty()) return std::nullopt;
    m_log.record(Direction::Sent, transmission.bytes, std::move(note));
    return transmission;
}

}  // namespace emu
