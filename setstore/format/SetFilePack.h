#pragma once

#include <QByteArray>
#include <cstdint>

namespace setfile {

// One typed pack of a settings file: its type and its content bytes.
struct SetFilePack {
    uint16_t type = 0;
    QByteArray content;
};

}  // namespace setfile
