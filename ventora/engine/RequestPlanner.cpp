/*
 * Cuts a selection of addresses into (start, count) spans for the direct protocol's read requests
 * and write frames. readSelection builds the selection from a mask, and completeWords can widen it
 * to whole words for a word EEPROM. planReads and planWrites each hand walk a size rule for the
 * memory form. walk takes the first selected address, asks the rule how many bytes to cover, clips
 * the span at the last address and resumes after it. The rules only look ahead in the selection
 * and share no state.
 */
#include "ventora/engine/RequestPlanner.h"

#include <algorithm>

namespace ventora::RequestPlanner {

using DirectAddressing::MemoryForm;

namespace {

constexpr int kFirstUpperRAMCell = 128;
constexpr int kEEPROMPage = 16;

bool isSelected(const std::vector<bool>& selected, int address) {
    return address >= 0 && address < static_cast<int>(selected.size()) &&
           selected[static_cast<size_t>(address)];
}

// 1 + the distance to the farthest selected address among the next `ahead`.
int reach(const std::vector<bool>& selected, int start, int ahead) {
    // Selected 10, 12 and 15 with start 10 and ahead 5: k=2 gives 3 and k=5 gives 6, so the span
    // is 10..15 and takes unselected 11, 13 and 14 along.
    int n = 1;
    for (int k = 1; k <= ahead; ++k)
        if (isSelected(selected, start + k)) n = k + 1;
    return n;
}

// A request never runs from the first RAM page (cells 0..127) into the second.
int clipRAMPage(int start, int n) {
    // Start 125 with n 6 gives 3, so the span ends at cell 127 and the next span starts at 128.
    if (start < kFirstUpperRAMCell && start + n > kFirstUpperRAMCell)
        return kFirstUpperRAMCell - start;
    return n;
}

template <typename SizeOf>
std::vector<Span> walk(const std::vector<bool>& selected, SizeOf sizeOf) {
    std::vector<Span> spans;
    const int top = static_cast<int>(selected.size()) - 1;
    for (int a = 0; a <= top; ++a) {
        if (!selected[static_cast<size_t>(a)]) continue;
        // A rule may ask for more than remains, such as 2 for a word EEPROM at the last address,
        // so the span is cut to end at top.
        const int n = std::min(sizeOf(a), top - a + 1);
        spans.push_back({a, n});
        // With the loop's ++a the search resumes at a + n, so no address is covered twice.
        a += n - 1;
    }
    return spans;
}

}  // namespace

std::vector<bool> readSelection(const std::vector<uint8_t>& mask, bool eeprom) {
    std::vector<bool> selected(mask.size(), false);
    for (size_t a = 0; a < mask.size(); ++a) {
        // Only a whole-byte mask of 255 selects; any partial mask leaves the address out.
        if (mask[a] != 255) continue;
        selected[a] = true;
        // An odd a is at least 1, so a - 1 is always inside the vector.
        if (eeprom && (a % 2) == 1) selected[a - 1] = true;
    }
    return selected;
}

std::vector<Span> planReads(const std::vector<bool>& selected, MemoryForm form) {
    return walk(selected, [&](int a) {
        switch (form) {
            case MemoryForm::RAM:
                return clipRAMPage(a, reach(selected, a, 5));
            case MemoryForm::EEPROMLong:
                if (isSelected(selected, a + 2) || isSelected(selected, a + 3)) return 4;
                return isSelected(selected, a + 1) ? 2 : 1;
            case MemoryForm::EEPROMWord:
                if (isSelected(selected, a + 4) || isSelected(selected, a + 5)) return 6;
                if (isSelected(selected, a + 2) || isSelected(selected, a + 3)) return 4;
                return 2;
        }
        return 1;
    });
}

std::vector<Span> planWrites(const std::vector<bool>& selected, MemoryForm form) {
    return walk(selected, [&](int a) {
        switch (form) {
            case MemoryForm::RAM:
                return clipRAMPage(a, reach(selected, a, 3));
            case MemoryForm::EEPROMLong: {
                int n = 1;
                // Only addresses in a's 16-byte page extend the frame: a=14 with 15 and 16
                // selected gives 2, as 16/16 is 1 and 14/16 is 0.
                for (int k = 1; k <= 3; ++k)
                    if (isSelected(selected, a + k) && (a + k) / kEEPROMPage == a / kEEPROMPage)
                        n = k + 1;
                return n;
            }
            case MemoryForm::EEPROMWord:
                return isSelected(selected, a + 2) || isSelected(selected, a + 3) ? 4 : 2;
        }
        return 1;
    });
}

std::optional<int> completeWords(std::vector<bool>& selected, const std::vector<bool>& valid) {
    const int top = static_cast<int>(selected.size()) - 1;
    for (int a = 0; a <= top; ++a) {
        if (!selected[static_cast<size_t>(a)]) continue;
        // The other byte of the same 16-bit word: 6 pairs with 7, and 7 with 6.
        const int partner = a ^ 1;
        // Only the last address can have a partner past top, when top is even.
        if (partner > top || selected[static_cast<size_t>(partner)]) continue;
        // Partners set before this one stay set; valid must be at least as long as selected.
        if (!valid[static_cast<size_t>(partner)]) return partner;
        selected[static_cast<size_t>(partner)] = true;
    }
    return std::nullopt;
}

}  // namespace ventora::RequestPlanner
