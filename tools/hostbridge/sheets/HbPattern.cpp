// HbPattern: patterns of the pattern edit box on the C library's GNU regular expressions.
//
// The GNU matcher answers only whether and how far a text matches. Whether a longer text could
// still match is answered by a second expression built from the pattern: one that matches
// every beginning of every text the pattern matches. A text that the pattern does not match
// but that this expression matches as a whole is one the matcher would have run to its end on.
#include <Hostbridge/sheets/HbPattern.h>

#include <regex.h>

#include <cstring>
#include <mutex>
#include <vector>

struct HbPattern::Compiled
{
    re_pattern_buffer buffer{};
    bool ok = false;

    explicit Compiled(const std::string& expression)
    {
        // The syntax is set once for every pattern, before the first one is compiled.
        static std::once_flag syntaxSet;
        std::call_once(syntaxSet, [] { re_syntax_options = RE_SYNTAX_POSIX_EGREP; });
        std::memset(&buffer, 0, sizeof buffer);
        ok = re_compile_pattern(expression.data(), expression.size(), &buffer) == nullptr;
    }
    ~Compiled() { regfree(&buffer); }
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;

    // The length the expression matches from the text's start; -1 when none.
    int MatchLength(const char* text, int length)
    {
        if (!ok)
            return -1;
        return re_match(&buffer, text, length, 0, nullptr);
    }
};

namespace
{

// The expression as a tree: what consumes or tests text is kept as written.
struct RxNode
{
    enum Kind
    {
        Empty,
        Atom,   // one character, an escape, ".", a bracket expression
        Anchor, // "^" or "$"
        Concat,
        Alt,
        Group,
        Repeat,
    };
    Kind kind = Empty;
    std::string text;
    std::vector<RxNode> children;
    int min = 0;
    int max = -1; // -1: no upper bound
};

class RxParser
{
public:
    explicit RxParser(const std::string& text) : m_text(text) {}

    bool Parse(RxNode& root)
    {
        root = ParseAlt();
        return m_ok && m_pos == m_text.size();
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek() const { return m_text[m_pos]; }

    RxNode ParseAlt()
    {
        RxNode alt;
        alt.kind = RxNode::Alt;
        alt.children.push_back(ParseConcat());
        while (m_ok && !AtEnd() && Peek() == '|')
        {
            ++m_pos;
            alt.children.push_back(ParseConcat());
        }
        if (alt.children.size() == 1)
            return alt.children.front();
        return alt;
    }

    RxNode ParseConcat()
    {
        RxNode concat;
        concat.kind = RxNode::Concat;
        while (m_ok && !AtEnd() && Peek() != '|' && Peek() != ')')
            concat.children.push_back(ParsePostfix());
        if (concat.children.empty())
            return RxNode{};
        if (concat.children.size() == 1)
            return concat.children.front();
        return concat;
    }

    // "{m}", "{m,}" or "{m,n}"; false (nothing consumed) when the brace starts no interval.
    bool ParseInterval(int& min, int& max)
    {
        size_t pos = m_pos + 1;
        const auto number = [&](int& value)
        {
            const size_t start = pos;
            value = 0;
            while (pos < m_text.size() && m_text[pos] >= '0' && m_text[pos] <= '9' && pos - start < 5)
                value = value * 10 + (m_text[pos++] - '0');
            return pos > start;
        };
        if (!number(min))
            return false;
        max = min;
        if (pos < m_text.size() && m_text[pos] == ',')
        {
            ++pos;
            if (!number(max))
                max = -1;
        }
        if (pos >= m_text.size() || m_text[pos] != '}' || (max >= 0 && max < min))
            return false;
        m_pos = pos + 1;
        return true;
    }

    RxNode ParsePostfix()
    {
        RxNode node = ParseAtom();
        while (m_ok && !AtEnd())
        {
            int min = 0;
            int max = -1;
            const char c = Peek();
            if (c == '*')
                ++m_pos;
            else if (c == '+')
            {
                min = 1;
                ++m_pos;
            }
            else if (c == '?')
            {
                max = 1;
                ++m_pos;
            }
            else if (c != '{' || !ParseInterval(min, max))
                break;
            RxNode repeat;
            repeat.kind = RxNode::Repeat;
            repeat.min = min;
            repeat.max = max;
            repeat.children.push_back(std::move(node));
            node = std::move(repeat);
        }
        return node;
    }

    RxNode ParseAtom()
    {
        RxNode node;
        const char c = Peek();
        if (c == '(')
        {
            ++m_pos;
            node.kind = RxNode::Group;
            node.children.push_back(ParseAlt());
            if (AtEnd() || Peek() != ')')
                m_ok = false;
            else
                ++m_pos;
            return node;
        }
        node.kind = RxNode::Atom;
        if (c == '^' || c == '$')
        {
            node.kind = RxNode::Anchor;
            node.text = std::string(1, c);
            ++m_pos;
            return node;
        }
        if (c == '\\')
        {
            if (m_pos + 1 >= m_text.size())
            {
                m_ok = false;
                return node;
            }
            node.text = m_text.substr(m_pos, 2);
            m_pos += 2;
            return node;
        }
        if (c == '[')
        {
            const size_t end = BracketEnd(m_pos);
            if (end == std::string::npos)
            {
                m_ok = false;
                return node;
            }
            node.text = m_text.substr(m_pos, end + 1 - m_pos);
            m_pos = end + 1;
            return node;
        }
        if (c == '*' || c == '+' || c == '?')
        {
            m_ok = false;
            return node;
        }
        node.text = std::string(1, c);
        ++m_pos;
        return node;
    }

    // The position of the "]" that closes the bracket expression opened at start.
    size_t BracketEnd(size_t start) const
    {
        size_t pos = start + 1;
        if (pos < m_text.size() && m_text[pos] == '^')
            ++pos;
        if (pos < m_text.size() && m_text[pos] == ']')
            ++pos;
        while (pos < m_text.size())
        {
            const char c = m_text[pos];
            if (c == ']')
                return pos;
            if (c == '[' && pos + 1 < m_text.size() &&
                (m_text[pos + 1] == ':' || m_text[pos + 1] == '.' || m_text[pos + 1] == '='))
            {
                const std::string close = std::string(1, m_text[pos + 1]) + "]";
                const size_t found = m_text.find(close, pos + 2);
                if (found == std::string::npos)
                    return std::string::npos;
                pos = found + 2;
                continue;
            }
            ++pos;
        }
        return std::string::npos;
    }

    const std::string& m_text;
    size_t m_pos = 0;
    bool m_ok = true;
};

std::string Emit(const RxNode& node);

// The text of a node that a quantifier can follow directly.
std::string EmitQuantifiable(const RxNode& node)
{
    if (node.kind == RxNode::Atom || node.kind == RxNode::Group)
        return Emit(node);
    return "(" + Emit(node) + ")";
}

std::string Emit(const RxNode& node)
{
    switch (node.kind)
    {
    case RxNode::Empty:
        return std::string();
    case RxNode::Atom:
    case RxNode::Anchor:
        return node.text;
    case RxNode::Concat:
    {
        std::string text;
        for (const RxNode& child : node.children)
            text += Emit(child);
        return text;
    }
    case RxNode::Alt:
    {
        // An empty alternative makes the others optional.
        std::string text;
        bool empty = false;
        for (const RxNode& child : node.children)
        {
            const std::string part = Emit(child);
            if (part.empty())
            {
                empty = true;
                continue;
            }
            text += (text.empty() ? "" : "|") + part;
        }
        if (text.empty())
            return std::string();
        return empty ? "(" + text + ")?" : "(" + text + ")";
    }
    case RxNode::Group:
    {
        const std::string inner = Emit(node.children.front());
        return inner.empty() ? std::string() : "(" + inner + ")";
    }
    case RxNode::Repeat:
    {
        const std::string inner = EmitQuantifiable(node.children.front());
        if (inner.empty() || inner == "()")
            return std::string();
        if (node.min == 0 && node.max == -1)
            return inner + "*";
        if (node.max == -1)
            return inner + "{" + std::to_string(node.min) + ",}";
        return inner + "{" + std::to_string(node.min) + "," + std::to_string(node.max) + "}";
    }
    }
    return std::string();
}

RxNode MakeRepeat(RxNode child, int min, int max)
{
    RxNode repeat;
    repeat.kind = RxNode::Repeat;
    repeat.min = min;
    repeat.max = max;
    repeat.children.push_back(std::move(child));
    return repeat;
}

RxNode MakeList(RxNode::Kind kind, std::vector<RxNode> children)
{
    RxNode node;
    node.kind = kind;
    node.children = std::move(children);
    return node;
}

// The expression of all beginnings of the texts the node matches (the empty text included).
RxNode Prefixes(const RxNode& node)
{
    switch (node.kind)
    {
    case RxNode::Empty:
    case RxNode::Anchor:
        return node;
    case RxNode::Atom:
        return MakeRepeat(node, 0, 1);
    case RxNode::Group:
        return MakeList(RxNode::Group, {Prefixes(node.children.front())});
    case RxNode::Alt:
    {
        std::vector<RxNode> children;
        for (const RxNode& child : node.children)
            children.push_back(Prefixes(child));
        return MakeList(RxNode::Alt, std::move(children));
    }
    case RxNode::Concat:
    {
        // A B C: beginnings of A, or A and beginnings of B C.
        const RxNode& first = node.children.front();
        if (node.children.size() == 1)
            return Prefixes(first);
        RxNode rest = MakeList(RxNode::Concat, {node.children.begin() + 1, node.children.end()});
        RxNode whole = MakeList(RxNode::Concat, {first, Prefixes(rest)});
        return MakeList(RxNode::Alt, {Prefixes(first), std::move(whole)});
    }
    case RxNode::Repeat:
    {
        // A{m,n}: up to n-1 whole repetitions, then the beginning of one more.
        const RxNode& child = node.children.front();
        if (node.max == 0)
            return RxNode{};
        RxNode head = MakeRepeat(child, 0, node.max == -1 ? -1 : node.max - 1);
        if (node.max == 1)
            return Prefixes(child);
        return MakeList(RxNode::Concat, {std::move(head), Prefixes(child)});
    }
    }
    return RxNode{};
}

} // namespace

std::string HbPrefixExpression(const std::string& expression, bool& ok)
{
    RxNode root;
    RxParser parser(expression);
    ok = parser.Parse(root);
    if (!ok)
        return std::string();
    return Emit(Prefixes(root));
}

HbPattern::HbPattern(const std::string& text) : m_text(text)
{
    if (text.empty())
        return;
    m_full = std::make_unique<Compiled>(text);
    bool ok = false;
    const std::string prefixes = HbPrefixExpression(text, ok);
    if (ok && m_full->ok)
        m_prefixes = std::make_unique<Compiled>(prefixes);
}

HbPattern::~HbPattern() = default;

bool HbPattern::IsCompiled() const
{
    return m_full != nullptr && m_full->ok;
}

int MatchPattern(const HbPattern* pattern, const char* text, int length)
{
    if (pattern == nullptr || pattern->m_text.empty())
        return kHbPatternMatch;
    if (text == nullptr)
        length = 0;
    if (pattern->m_full->MatchLength(text != nullptr ? text : "", length) == length)
        return kHbPatternMatch;
    if (pattern->m_prefixes != nullptr &&
        pattern->m_prefixes->MatchLength(text != nullptr ? text : "", length) == length)
        return kHbPatternPartial;
    return kHbPatternNoMatch;
}
