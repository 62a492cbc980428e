#pragma once

#include <memory>

#include "histora/LoggItems.h"

namespace histora {

class Logg {
public:
    // Created empty on first use.
    std::shared_ptr<histora::LoggItems> LoggItems();
    void setLoggItems(std::shared_ptr<histora::LoggItems> items) { m_items = std::move(items); }

private:
    std::shared_ptr<histora::LoggItems> m_items;
};

}  // namespace histora
