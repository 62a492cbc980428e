#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "LineSettings.h"

namespace emu {

// A serial device opened with nothing but POSIX calls, for tests that talk to
// a peer (the device emulator, a Modbus server) byte by byte without the
// library in between.
class RawSerialPort {
public:
    explicit RawSerialPort(const std::string& path, const LineSettings& settings = {});
    ~RawSerialPort();
    RawSerialPort(const RawSerialPort&) = delete;
    RawSerialPort& operator=(const RawSerialPort&) = delete;

    int fd() const { return m_fd; }
    void setLineSettings(const LineSettings& settings);

    void send(const std::vector<std::uint8_t>& bytes);
    // Waits until count bytes have come or the time-out has passed; returns what came.
    std::vector<std::uint8_t> receive(std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::milliseconds{
                                          3000});
    // Sends a request and waits for a reply of replyLength bytes.
    std::vector<std::uint8_t> exchange(
        const std::vector<std::uint8_t>& request, std::size_t replyLength,
        std::chrono::milliseconds timeout = std::chrono::milliseconds{3000});
    // Bytes that have arrived and are not read yet.
    std::size_t waiting() const;

private:
    int m_fd = -1;
};

}  // namespace emu
