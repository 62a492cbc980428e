// The case bytes of the 16 regulators and 16 channels, each split into its
// bit fields, the four event bytes, and the display-menu table at the base
// pointer Ba_MENU in one of its three layouts: 8-byte items without a header
// (platform-7 processors of version 0), or a 16-byte header followed by 8- or
// 16-byte items as the header's MenuNr byte says.

#include "memlink/arraylevel/MapBuilder.h"
#include "memlink/arraylevel/MapSections.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS::mapsections {

namespace {

using namespace mapwords;

// clang-format off
constexpr MapRow kCaseRows[] = {
//   Parent             Name                     Key                          Address       Bytes Type Order Mask    Maps  Loop        Span
    {"EEPROM",          "Case",                  "eaCase",                    "0",          0,    EE,  0,    "0",    Both},
    {"Case",            "CaseRegs",              "eaCaseRegs",                "0",          0,    EE,  0,    "0",    Both},
    {"CaseRegs",        "CaseReg_<n>",           "eaCaseReg_<n>",             "65288 + n",  1,    EE,  0,    "0",    Both, "n = 0..15", 5},
    {"CaseReg_<n>",     "CaseRegKey_<n>",        "eaCaseRegKey_<n>",          "65288 + n",  1,    EE,  0,    "0x80", Both},
    {"CaseReg_<n>",     "CaseRegDiv_<n>",        "eaCaseRegDiv_<n>",          "65288 + n",  1,    EE,  0,    "0x60", Both},
    {"CaseReg_<n>",     "CaseRegUnit_<n>",       "eaCaseRegUnit_<n>",         "65288 + n",  1,    EE,  0,    "0x1C", Both},
    {"CaseReg_<n>",     "CaseRegDec_<n>",        "eaCaseRegDec_<n>",          "65288 + n",  1,    EE,  0,    "0x03", Both},
    {"Case",            "CaseChannels",          "eaCaseChannels",            "0",          0,    EE,  0,    "0",    Both},
    {"CaseChannels",    "CaseChannel_<n>",       "eaCaseChannel_<n>",         "65304 + n",  1,    EE,  0,    "0",    Both, "n = 0..15", 5},
    {"CaseChannel_<n>", "CaseChannelKey_<n>",    "eaCaseChannelKey_<n>",      "65304 + n",  1,    EE,  0,    "0x80", Both},
    {"CaseChannel_<n>", "CaseChannelDiv_<n>",    "eaCaseChannelDiv_<n>",      "65304 + n",  1,    EE,  0,    "0x60", Both},
    {"CaseChannel_<n>", "CaseChannelUnit_<n>",   "eaCaseChannelUnit_<n>",     "65304 + n",  1,    EE,  0,    "0x1C", Both},
    {"CaseChannel_<n>", "CaseChannelDec_<n>",    "eaCaseChannelDec_<n>",      "65304 + n",  1,    EE,  0,    "0x03", Both},
};

// Event bytes follow the channel case bytes: Event_<n> sits at 65320 + n for n = 0..3, so at 65320
// to 65323. Its span of 3 repeats the Event row together with its two field rows, splitting each
// byte into the high nibble (0xF0, Exe) and the low nibble (0x0F, MI). This table also adds the
// Menu node, which kMenuItemsRows names as its parent, so it has to run before that table.
constexpr MapRow kEventRows[] = {
//   Parent             Name                     Key                          Address       Bytes Type Order Mask    Maps  Loop        Span
    {"EEPROM",          "Menu",                  "eaMenu",                    "0",          0,    EE,  0,    "0",    Both},
    {"Menu",            "Events",                "eaEvents",                  "0",          0,    EE,  0,    "0",    Both},
    {"Events",          "Event_<n>",             "eaEvent_<n>",               "65320 + n",  1,    EE,  0,    "0",    Both, "n = 0..3",  3},
    {"Event_<n>",       "EventExe_<n>",          "eaEventExe_<n>",            "65320 + n",  1,    EE,  0,    "0xF0", Both},
    {"Event_<n>",       "EventMI_<n>",           "eaEventMI_<n>",             "65320 + n",  1,    EE,  0,    "0x0F", Both},
};

// Only when M, read from Ba_MENU, is below 65535.
constexpr MapRow kMenuItemsRows[] = {
    {"Menu",            "MenuItems",             "eaMenuItems",               "0",          0,    EE,  0,    "0",    Both},
};

// The header layouts: 16 bytes at M.
constexpr MapRow kMenuHeaderRows[] = {
//   Parent             Name                          Key                               Address  Bytes Type Order Mask Maps  Loop
    {"MenuItems",       "MenuItemsHeader",            "eaMenuItemsHeader",              "0",     0,    EE,  0,    "0", Both},
    {"MenuItemsHeader", "MenuItemsHeader_DisplayNr",  "eaMenuItemsHeader_DisplayNr",    "M",     1,    EE,  0,    "0", Both},
    {"MenuItemsHeader", "MenuItemsHeader_MenuNr",     "eaMenuItemsHeader_MenuNr",       "M + 1", 1,    EE,  0,    "0", Both},
    {"MenuItemsHeader", "MenuItemsHeader_LEDAckBatNr", "eaMenuItemsHeader_LEDAckBatNr", "M + 2", 1,    EE,  0,    "0", Both},
    {"MenuItemsHeader", "MenuItemsHeaderByte_<n>",    "eaMenuItemsHeaderByte_<n>",      "M + n", 1,    EE,  0,    "0", Both, "n = 3..15"},
};

// One 8-byte item n at base B.
constexpr MapRow kMenuItem8Rows[] = {
//   Parent                Name                        Key                              Address  Bytes Type Order Mask
    {"MenuItems",          "MenuItem_<n>",             "eaMenuItem_<n>",                "0",     0,    EE,  0,    "0"},
    {"MenuItem_<n>",       "MenuItemTimeOut_<n>",      "eaMenuItemTimeOut_<n>",         "B",     1,    EE,  0,    "0x80"},
    {"MenuItem_<n>",       "MenuItemOpCode_<n>",       "eaMenuItemOpCode_<n>",          "B",     1,    EE,  0,    "0x70"},
    {"MenuItem_<n>",       "MenuItemMPar0_<n>",        "eaMenuItemMPar0_<n>",           "B",     1,    EE,  0,    "0x0F"},
    {"MenuItem_<n>",       "MenuItemMPar1_<n>",        "eaMenuItemMPar1_<n>",           "B + 1", 1,    EE,  0,    "0"},
    {"MenuItem_<n>",       "MenuItemMPar2_<n>",        "eaMenuItemMPar2_<n>",           "B + 2", 1,    EE,  0,    "0"},
    {"MenuItem_<n>",       "MenuItemMPar3_<n>",        "eaMenuItemMPar3_<n>",           "B + 3", 1,    EE,  0,    "0"},
    {"MenuItem_<n>",       "MenuItemMPar4_<n>",        "eaMenuItemMPar4_<n>",           "B + 4", 1,    EE,  0,    "0"},
    {"MenuItem_<n>",       "MenuItemButEsc_<n>",       "eaMenuItemButEsc_<n>",          "B + 5", 1,    EE,  0,    "0"},
    {"MenuItemButEsc_<n>", "MenuItemButEscExe_<n>",    "eaMenuItemButEscExe_<n>",       "B + 5", 1,    EE,  0,    "0xF0"},
    {"MenuItemButEsc_<n>", "MenuItemButEscMI_<n>",     "eaMenuItemButEscMI_<n>",        "B + 5", 1,    EE,  0,    "0x0F"},
    {"MenuItem_<n>",       "MenuItemButMenu_<n>",      "eaMenuItemButMenu_<n>",         "B + 6", 1,    EE,  0,    "0"},
    {"MenuItemButMenu_<n>", "MenuItemButMenuExe_<n>",  "eaMenuItemButMenuExe_<n>",      "B + 6", 1,    EE,  0,    "0xF0"},
    {"MenuItemButMenu_<n>", "MenuItemButMenuMI_<n>",   "eaMenuItemButMenuMI_<n>",       "B + 6", 1,    EE,  0,    "0x0F"},
    {"MenuItem_<n>",       "MenuItemButDbl_<n>",       "eaMenuItemButDbl_<n>",          "B + 7", 1,    EE,  0,    "0"},
    {"MenuItemButDbl_<n>", "MenuItemButDblExe_<n>",    "eaMenuItemButDblExe_<n>",       "B + 7", 1,    EE,  0,    "0xF0"},
    {"MenuItemButDbl_<n>", "MenuItemButDblMI_<n>",     "eaMenuItemButDblMI_<n>",        "B + 7", 1,    EE,  0,    "0x0F"},
};

// One 16-byte item n at base B.
constexpr MapRow kMenuItem16Rows[] = {
//   Parent             Name                        Key                              Address   Bytes Type Order Mask
    {"MenuItems",       "MenuItem_<n>",             "eaMenuItem_<n>",                "0",      0,    EE,  0,    "0"},
    {"MenuItem_<n>",    "MenuItemTimeOut_<n>",      "eaMenuItemTimeOut_<n>",         "B",      1,    EE,  0,    "0x80"},
    {"MenuItem_<n>",    "MenuItemOpCode_<n>",       "eaMenuItemOpCode_<n>",          "B",      1,    EE,  0,    "0x70"},
    {"MenuItem_<n>",    "MenuItemShowBottom_<n>",   "eaMenuItemShowBottom_<n>",      "B",      1,    EE,  0,    "0x0F"},
    {"MenuItem_<n>",    "dPar1u_<n>",               "eadPar1u_<n>",                  "B + 1",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "dPar2u_<n>",               "eadPar2u_<n>",                  "B + 2",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "dPar3u_<n>",               "eadPar3u_<n>",                  "B + 3",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "dPar4u_<n>",               "eadPar4u_<n>",                  "B + 4",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "dPar1b_<n>",               "eadPar1b_<n>",                  "B + 5",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "dPar2b_<n>",               "eadPar2b_<n>",                  "B + 6",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "dPar3b_<n>",               "eadPar3b_<n>",                  "B + 7",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "dPar4b_<n>",               "eadPar4b_<n>",                  "B + 8",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "exePar_<n>",               "eaexePar_<n>",                  "B + 9",  1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "BUTEsc_<n>",               "eaBUTEsc_<n>",                  "B + 10", 1,    EE,  0,    "0"},
    {"BUTEsc_<n>",      "MenuItemButEscExe_<n>",    "eaMenuItemButEscExe_<n>",       "B + 10", 1,    EE,  0,    "0xF0"},
    {"BUTEsc_<n>",      "MenuItemButEscMI_<n>",     "eaMenuItemButEscMI_<n>",        "B + 10", 1,    EE,  0,    "0x0F"},
    {"MenuItem_<n>",    "BUTMenu_<n>",              "eaBUTMenu_<n>",                 "B + 11", 1,    EE,  0,    "0"},
    {"BUTMenu_<n>",     "MenuItemButMenuExe_<n>",   "eaMenuItemButMenuExe_<n>",      "B + 11", 1,    EE,  0,    "0xF0"},
    {"BUTMenu_<n>",     "MenuItemButMenuMI_<n>",    "eaMenuItemButMenuMI_<n>",       "B + 11", 1,    EE,  0,    "0x0F"},
    {"MenuItem_<n>",    "BUTDbl_<n>",               "eaBUTDbl_<n>",                  "B + 12", 1,    EE,  0,    "0"},
    {"BUTDbl_<n>",      "MenuItemButDblExe_<n>",    "eaMenuItemButDblExe_<n>",       "B + 12", 1,    EE,  0,    "0xF0"},
    {"BUTDbl_<n>",      "MenuItemButDblMI_<n>",     "eaMenuItemButDblMI_<n>",        "B + 12", 1,    EE,  0,    "0x0F"},
    {"MenuItem_<n>",    "MenuDir_<n>",              "eaMenuDir_<n>",                 "B + 13", 1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "Reserved1_<n>",            "eaReserved1_<n>",               "B + 14", 1,    EE,  0,    "0"},
    {"MenuItem_<n>",    "Reserved2_<n>",            "eaReserved2_<n>",               "B + 15", 1,    EE,  0,    "0"},
};
// clang-format on

// Sixteen items of one layout: item n at first + size * n.
void addItems(MapBuilder& b, std::span<const MapRow> item, int32_t first, int32_t size) {
    // Sixteen passes, n = 0..15. With first = 1016 and size = 16, item 3 gets B = 1016 + 48 =
    // 1064, and item 15 starts at 1256 and ends at 1271.
    for (int32_t n = 0; n <= 15; ++n) {
        // Both variables are set before add because a variable holds only for the rows that
        // follow. The item rows take n into their names and keys, and B into their addresses.
        b.set('n', n);
        b.set('B', first + size * n);
        // The first row of each item names MenuItems as parent, so the MenuItems node must already
        // be in the tree when this runs.
        b.add(item);
    }
}

}  // namespace

// The order of the steps matters. The Menu node comes from kEventRows, MenuItems has to precede
// the items, and the header's MenuNr cell has to be in the map before it is read.
void buildCaseMenu(MapBuilder& b) {
    // Register case bytes lie at 65288 to 65303 and channel case bytes at 65304 to 65319. Each
    // byte is split by the masks 0x80, 0x60, 0x1C and 0x03 into four fields that together cover
    // all eight bits.
    b.add(kCaseRows);
    b.add(kEventRows);

    // read() looks the key up among cells already in the map, so a section that adds eaBa_MENU
    // must have run before this one. The value becomes the start address M of the menu table.
    const int32_t menu = b.read(QStringLiteral("eaBa_MENU"));
    // A value of 65535 or more ends the section here, leaving Menu with only the Events branch and
    // no MenuItems node.
    if (menu >= 65535) return;
    b.add(kMenuItemsRows);

    // Only the P7 map checks the processor version; any other map goes straight to the header
    // layout.
    if (b.map() == Maps::P7) {
        const uint8_t version = gAdressLevel->ProcessorVersion();
        // Version 0 has no header: the 16 items of 8 bytes start at menu itself, for example at
        // 2000 to 2127 when menu is 2000.
        if (version == 0) {
            addItems(b, kMenuItem8Rows, menu, 8);
            return;
        }
        // A version other than 0 or 1 keeps the empty MenuItems node and adds neither a header nor
        // items.
        if (version != 1) return;
    }

    // Version 1 of P7 and every other map arrive here. M must be set before the header rows
    // because their addresses are M, M + 1, M + 2 and, in their loop, M + n for n = 3..15, giving
    // the 16 header bytes M to M + 15.
    b.set('M', menu);
    b.add(kMenuHeaderRows);
    // MenuNr is read from the cell the header rows have just added, so the add above must come
    // first. The items start after the 16-byte header, so with menu = 1000 and MenuNr 2, item n
    // lies at 1016 + 16n.
    switch (b.read(QStringLiteral("eaMenuItemsHeader_MenuNr"))) {
        case 1:
            // With 8-byte items after the header, menu = 1000 puts item 15 at 1016 + 120 = 1136.
            addItems(b, kMenuItem8Rows, menu + 16, 8);
            break;
        case 2:
            addItems(b, kMenuItem16Rows, menu + 16, 16);
            break;
        // Any other MenuNr leaves the header without items.
        default:
            break;
    }
}

// Lists all six tables under their labels, including the header and both item layouts that
// buildCaseMenu adds only in some cases, so table checks see each of them.
std::vector<Table> caseMenuTables() {
    return {{"Case", kCaseRows},
            {"Events", kEventRows},
            {"MenuItems", kMenuItemsRows},
            {"MenuItemsHeader", kMenuHeaderRows},
            {"8-byte menu item", kMenuItem8Rows},
            {"16-byte menu item", kMenuItem16Rows}};
}

}  // namespace MEMLINK_NS::mapsections
