/*
 * Turns tables of MapRow text into nodes of a clsArrayLevel register map. compile parses each
 * table once into rows holding name and key templates, linear address and mask expressions, loop
 * ranges and an optional guard. add walks those rows through run and loop, which write loop
 * variables into a 128-slot array that set also fills. addRow evaluates the row's expressions with
 * the current variables and appends the node under its parent, recording it by row name for later
 * rows. listedKey and rowName evaluate a single row without building anything.
 */
#include "memlink/arraylevel/MapBuilder.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "memlink/arraylevel/clsArrayLevel.h"
#include "memlink/arraylevel/voArrayNode.h"
#include "memlink/arraylevel/voArrayNodes.h"
#include "memlink/link/clsAdressLevel.h"
#include "memlink/link/mdlCom.h"

namespace MEMLINK_NS {

namespace {

using Vars = std::array<int32_t, 128>;

// c + sum of a*v over variables, + k * 2^p.
struct Linear {
    int64_t constant = 0;
    std::vector<std::pair<uint8_t, int64_t>> terms;
    // Stays -1 when there is no 2^variable term. addScaled throws when a second, different power
    // variable appears.
    int pow2Var = -1;
    int64_t pow2Coef = 0;

    // Adds factor times other. For 3(n + 2) it adds the term (n, 3) and the constant 6. Terms for
    // the same variable stay separate pairs, and eval sums them.
    void addScaled(const Linear& other, int64_t factor) {
        constant += other.constant * factor;
        for (const auto& [v, c] : other.terms) terms.emplace_back(v, c * factor);
        if (other.pow2Var >= 0) {
            if (pow2Var >= 0 && pow2Var != other.pow2Var) {
                throw std::logic_error("two powers in one map expression");
            }
            pow2Var = other.pow2Var;
            pow2Coef += other.pow2Coef * factor;
        }
    }

    int64_t eval(const Vars& vars) const {
        int64_t result = constant;
        for (const auto& [v, c] : terms) result += c * vars[v];
        // The coefficient already carries the sign and any factor. For the mask 2^n with n = 5
        // this adds 1 << 5 = 32.
        if (pow2Var >= 0) result += pow2Coef * (int64_t{1} << vars[static_cast<size_t>(pow2Var)]);
        return result;
    }
};

// A sum is built from terms separated by + or -, and only the first term may have a leading minus.
// A term is one of: a decimal or 0x number, a one-letter variable, a number followed by a variable
// as in 2n, a number before a parenthesized sum, or 2^variable. Only spaces are skipped; anything
// else throws through fail.
class ExpressionParser {
public:
    explicit ExpressionParser(std::string_view text) : m_text(text) {}

    // The whole text has to be consumed, so "-134 + 2n" gives constant -134 and term (n, 2), while
    // "-134 x" throws.
    Linear parseAll() {
        Linear result = parseSum();
        skipBlanks();
        if (m_pos != m_text.size()) fail();
        return result;
    }

    Linear parseSum() {
        Linear result;
        int64_t sign = 1;
        skipBlanks();
        if (peek() == '-') {
            sign = -1;
            ++m_pos;
        }
        result.addScaled(parseTerm(), sign);
        for (;;) {
            skipBlanks();
            const char c = peek();
            if (c != '+' && c != '-') break;
            ++m_pos;
            result.addScaled(parseTerm(), c == '+' ? 1 : -1);
        }
        return result;
    }

private:
    Linear parseTerm() {
        skipBlanks();
        Linear term;
        int64_t factor = 1;
        bool hasNumber = false;
        if (std::isdigit(static_cast<unsigned char>(peek()))) {
            factor = parseNumber();
            hasNumber = true;
            // Only the base 2 is accepted, so "3^n" throws. The term is then exactly 1 *
            // 2^variable and takes no further factor.
            if (peek() == '^') {
                if (factor != 2) fail();
                ++m_pos;
                term.pow2Var = parseVariable();
                term.pow2Coef = 1;
                return term;
            }
        }
        if (peek() == '(') {
            ++m_pos;
            Linear inner = parseSum();
            skipBlanks();
            if (peek() != ')') fail();
            ++m_pos;
            term.addScaled(inner, factor);
        } else if (std::isalpha(static_cast<unsigned char>(peek()))) {
            term.terms.emplace_back(static_cast<uint8_t>(parseVariable()), factor);
        } else if (hasNumber) {
            term.constant = factor;
        } else {
            fail();
        }
        return term;
    }

    int64_t parseNumber() {
        int base = 10;
        // Only a lower-case 0x prefix switches to hex, so "0xF0" gives 240. In base 10 the loop
        // stops at the first character that is not a decimal digit.
        if (m_text.substr(m_pos, 2) == "0x") {
            base = 16;
            m_pos += 2;
        }
        const size_t start = m_pos;
        while (m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos])) &&
               (base == 16 || std::isdigit(static_cast<unsigned char>(m_text[m_pos])))) {
            ++m_pos;
        }
        if (m_pos == start) fail();
        return std::stoll(std::string(m_text.substr(start, m_pos - start)), nullptr, base);
    }

    // The letter's character code is its slot in the 128-entry variable array; 'n' uses slot 110.
    int parseVariable() {
        const char c = peek();
        if (!std::isalpha(static_cast<unsigned char>(c))) fail();
        ++m_pos;
        return static_cast<unsigned char>(c);
    }

    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    void skipBlanks() {
        while (peek() == ' ') ++m_pos;
    }
    [[noreturn]] void fail() const {
        throw std::logic_error("bad map expression: " + std::string(m_text));
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// Empty text, such as an unused mask or loop column, gives zero.
Linear parseExpression(std::string_view text) {
    if (text.empty()) return Linear{};
    return ExpressionParser(text).parseAll();
}

// Literal text and <expression> pieces. Map names are plain ASCII.
struct Template {
    struct Piece {
        std::string literal;
        bool isExpression = false;
        Linear expression;
    };
    std::vector<Piece> pieces;
    QString constant;  // the text when it has no expression

    // "HeaderAlg_<n>" becomes the literal "HeaderAlg_" followed by the expression n. Text without
    // any <...> piece is kept whole in constant and returned unchanged by eval.
    static Template parse(std::string_view text) {
        Template t;
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t open = text.find('<', pos);
            if (open == std::string_view::npos) {
                t.pieces.push_back({std::string(text.substr(pos)), false, {}});
                break;
            }
            if (open > pos)
                t.pieces.push_back({std::string(text.substr(pos, open - pos)), false, {}});
            const size_t close = text.find('>', open);
            if (close == std::string_view::npos) {
                throw std::logic_error("bad map template: " + std::string(text));
            }
            t.pieces.push_back(
                {{}, true, parseExpression(text.substr(open + 1, close - open - 1))});
            pos = close + 1;
        }
        bool plain = true;
        for (const Piece& p : t.pieces) plain = plain && !p.isExpression;
        if (plain)
            t.constant = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        return t;
    }

    // Builds the text in a 256-byte buffer and throws when a piece would not fit. With n = 3,
    // "HeaderAlgNr_<n>" gives "HeaderAlgNr_3".
    QString eval(const Vars& vars) const {
        if (!constant.isNull()) return constant;
        char buffer[256];
        size_t size = 0;
        for (const Piece& p : pieces) {
            if (p.isExpression) {
                const auto [end, ec] =
                    std::to_chars(buffer + size, buffer + sizeof buffer, p.expression.eval(vars));
                if (ec != std::errc()) throw std::logic_error("map name too long");
                size = static_cast<size_t>(end - buffer);
            } else {
                if (size + p.literal.size() > sizeof buffer)
                    throw std::logic_error("map name too long");
                std::memcpy(buffer + size, p.literal.data(), p.literal.size());
                size += p.literal.size();
            }
        }
        return QString::fromLatin1(buffer, static_cast<qsizetype>(size));
    }
};

struct LoopRange {
    uint8_t variable;
    int32_t first;
    int32_t last;
};

// Parses "n = 7..29" into variable 'n', first 7 and last 29. Only the constant part of each bound
// is kept, and the variable name must be exactly one character.
LoopRange parseRange(std::string_view text) {
    // "n = 0..15"
    const size_t eq = text.find('=');
    const size_t dots = text.find("..");
    if (eq == std::string_view::npos || dots == std::string_view::npos) {
        throw std::logic_error("bad map loop: " + std::string(text));
    }
    std::string_view var = text.substr(0, eq);
    while (!var.empty() && var.back() == ' ') var.remove_suffix(1);
    while (!var.empty() && var.front() == ' ') var.remove_prefix(1);
    if (var.size() != 1) throw std::logic_error("bad map loop: " + std::string(text));
    const auto first =
        static_cast<int32_t>(parseExpression(text.substr(eq + 1, dots - eq - 1)).constant);
    const auto last = static_cast<int32_t>(parseExpression(text.substr(dots + 2)).constant);
    return {static_cast<uint8_t>(var.front()), first, last};
}

}  // namespace

// The compiled form of one MapRow. parents holds the names to try in order, keyGiven records the "
// (given)" suffix, and guard is the range after " for " in the loop column.
struct MapBuilder::Row {
    const MapRow* source;
    std::vector<std::string_view> parents;
    Template name;
    Template key;
    bool keyGiven = false;
    Linear adr;
    Linear mask;
    std::vector<LoopRange> loops;
    bool guarded = false;
    LoopRange guard{};
};

struct MapBuilder::Compiled {
    std::vector<Row> rows;
};

const MapBuilder::Compiled& MapBuilder::compile(std::span<const MapRow> rows) {
    // Keyed by the address of the table's first row, so each static table is parsed once per run.
    // References into an unordered_map stay valid as it grows.
    static std::unordered_map<const MapRow*, Compiled> cache;
    const auto found = cache.find(rows.data());
    if (found != cache.end()) return found->second;

    Compiled compiled;
    compiled.rows.reserve(rows.size());
    for (const MapRow& source : rows) {
        Row row;
        row.source = &source;
        std::string_view parents = source.parent;
        for (;;) {
            // "ABC_Frac or ABC_FracLimit" yields the two names, each tried in turn by parentOf.
            const size_t orAt = parents.find(" or ");
            row.parents.push_back(parents.substr(0, orAt));
            if (orAt == std::string_view::npos) break;
            parents.remove_prefix(orAt + 4);
        }
        row.name = Template::parse(source.name);
        std::string_view key = source.key;
        constexpr std::string_view kGiven = " (given)";
        // Only keys with this suffix reach addNode; every other row passes an empty key.
        if (key.ends_with(kGiven)) {
            row.keyGiven = true;
            key.remove_suffix(kGiven.size());
        }
        row.key = Template::parse(key);
        row.adr = parseExpression(source.adr);
        row.mask = parseExpression(source.mask);
        std::string_view loop = source.loop;
        // "n = 0..3, m = 0..1 for k = 2..5" gives loops n and m, with n outermost, and the guard k
        // in 2..5.
        const size_t forAt = loop.find(" for ");
        if (forAt != std::string_view::npos) {
            row.guarded = true;
            row.guard = parseRange(loop.substr(forAt + 5));
            loop = loop.substr(0, forAt);
        }
        while (!loop.empty()) {
            const size_t comma = loop.find(',');
            row.loops.push_back(parseRange(loop.substr(0, comma)));
            if (comma == std::string_view::npos) break;
            loop.remove_prefix(comma + 1);
        }
        // Span counts the looped row together with its body rows, so a row without a loop must
        // have span 1.
        if (source.span < 1 || (row.loops.empty() && source.span != 1)) {
            throw std::logic_error("bad map span at row " + std::string(source.name));
        }
        compiled.rows.push_back(std::move(row));
    }
    return cache.emplace(rows.data(), std::move(compiled)).first->second;
}

QString MapBuilder::listedKey(std::span<const MapRow> rows, size_t row, const Vars& variables,
                              bool& given) {
    const Row& r = compile(rows).rows.at(row);
    given = r.keyGiven;
    return r.key.eval(variables);
}

QString MapBuilder::rowName(std::span<const MapRow> rows, size_t row, const Vars& variables) {
    return compile(rows).rows.at(row).name.eval(variables);
}

MapBuilder::MapBuilder(clsArrayLevel& level, Maps map) : m_level(level), m_map(map) {}

// Indexed by the character code, the same slot that parseVariable reads.
void MapBuilder::set(char variable, int32_t value) {
    m_vars[static_cast<unsigned char>(variable)] = value;
}

// Does nothing for a name not yet built or for a count of zero or less.
void MapBuilder::reserveChildren(std::string_view rowName, int32_t count) {
    const auto found = m_named.find(rowName);
    if (found != m_named.end() && count > 0) {
        found->second->Nodes()->reserve(static_cast<size_t>(count));
    }
}

// Reads the current value of an already built node, as buildAlgorithm does before choosing rows.
int32_t MapBuilder::read(const QString& key) {
    return m_level.GetNode(key)->Value(false);
}

void MapBuilder::add(std::span<const MapRow> rows) {
    const Compiled& table = compile(rows);
    run(table, 0, table.rows.size());
}

void MapBuilder::run(const Compiled& table, size_t begin, size_t end) {
    size_t i = begin;
    while (i < end) {
        const Row& row = table.rows[i];
        // A row that is skipped, because it is outside this map or its guard fails, also skips its
        // body, since i jumps to bodyEnd.
        const size_t bodyEnd = i + static_cast<size_t>(row.source->span);
        const bool inMap =
            (static_cast<uint8_t>(row.source->maps) & static_cast<uint8_t>(m_map)) != 0;
        // The guard checks whatever value the variable holds now, from an enclosing loop or from
        // set.
        const bool guardHolds = !row.guarded || (m_vars[row.guard.variable] >= row.guard.first &&
                                                 m_vars[row.guard.variable] <= row.guard.last);
        if (inMap && guardHolds) {
            if (row.loops.empty()) {
                addRow(row);
            } else {
                loop(row, 0, table, i + 1, bodyEnd);
            }
        }
        i = bodyEnd;
    }
}

// On each value the row itself is added first and then its body, so HeaderAlg_0 and its children
// come before HeaderAlg_1. The innermost loop varies fastest. The variable keeps its last value
// afterwards.
void MapBuilder::loop(const Row& row, size_t depth, const Compiled& table, size_t bodyBegin,
                      size_t bodyEnd) {
    const LoopRange& range = row.loops[depth];
    for (int32_t v = range.first; v <= range.last; ++v) {
        m_vars[range.variable] = v;
        if (depth + 1 < row.loops.size()) {
            loop(row, depth + 1, table, bodyBegin, bodyEnd);
        } else {
            addRow(row);
            run(table, bodyBegin, bodyEnd);
        }
    }
}

voArrayNodes& MapBuilder::parentOf(const Row& row) {
    for (std::string_view parent : row.parents) {
        // This literal name puts the row on the level's top level.
        if (parent == "root collection") return *m_level.Nodes();
        const auto found = m_named.find(parent);
        // m_named keeps the latest node built for each row name. Inside a loop body the parent is
        // therefore the node of the current iteration.
        if (found != m_named.end()) return *found->second->Nodes();
    }
    throw std::logic_error("map row without its parent: " + std::string(row.source->name));
}

// The row's name column, such as "HeaderAlg_<n>", is the m_named key, which matches the parent
// column text of later rows.
void MapBuilder::addRow(const Row& row) {
    voArrayNodes& parent = parentOf(row);
    const QString name = row.name.eval(m_vars);
    QString key = row.keyGiven ? row.key.eval(m_vars) : QString();
    auto adr = static_cast<int32_t>(row.adr.eval(m_vars));
    const auto mask = static_cast<int32_t>(row.mask.eval(m_vars));
    const MapRow& s = *row.source;
    // The EEPROM size is fetched once, on the first EEPROM row. From then on it is passed to every
    // row's addNode, whatever that row's memory type.
    if (s.memType == voEEPROM && !m_eepromSize) {
        m_eepromSize = currentAdressLevel().MemSize(voEEPROM, false);
    }
    m_named[s.name] =
        parent.addNode(name, adr, s.bytes, static_cast<uint8_t>(s.memType), s.byteOrder, mask, key,
                       m_eepromSize ? &*m_eepromSize : nullptr);
}

}  // namespace MEMLINK_NS
