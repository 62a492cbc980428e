#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace histora {

// How a meter-communication object reports the end of each step.
class IMeterCommEvents {
public:
    virtual ~IMeterCommEvents() = default;

    virtual void Done() = 0;
    virtual void Error(int32_t Number, const QString& Description) = 0;
    // Data can be indexed from 0; Bytes is the number of bytes delivered.
    virtual void gotData(int32_t Bytes, const std::vector<uint8_t>& Data) = 0;
};

}  // namespace histora
