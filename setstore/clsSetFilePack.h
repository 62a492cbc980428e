#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "common/BuildVariant.h"
#include "setstore/colSetFilePackItems.h"

namespace SETSTORE_NS {

// One pack of a settings file: its type and its bytes.
class clsSetFilePack {
public:
    QString Key;
    int32_t lngNR = 0;

    // Created empty on first use.
    std::shared_ptr<colSetFilePackItems> Items();
    void setItems(std::shared_ptr<colSetFilePackItems> items) { m_items = std::move(items); }

private:
    std::shared_ptr<colSetFilePackItems> m_items;
};

}  // namespace SETSTORE_NS
