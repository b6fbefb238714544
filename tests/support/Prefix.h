#pragma once
// The leading bytes a test knows a request by: exact bytes, or a text of hexadecimal bytes
// in which "??" stands for any byte ("47 08 ?? 00").
#include "devsim/FakeDevice.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

class Prefix {
public:
    Prefix(devsim::Bytes bytes) : m_bytes(std::move(bytes)), m_any(m_bytes.size(), false) {}
    explicit Prefix(const std::string& text)
    {
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            const devsim::Bytes bytes = word == "??" ? devsim::Bytes { 0 } : devsim::Hex(word);
            m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
            m_any.insert(m_any.end(), bytes.size(), word == "??");
        }
    }
    explicit Prefix(const char* text) : Prefix(std::string(text)) {}

    // The exact rule decides, once each byte that "??" stands for is taken as the prefix
    // holds it.
    bool Matches(const devsim::Bytes& bytes) const
    {
        devsim::Bytes lead(bytes.begin(), bytes.begin() + long(std::min(bytes.size(), m_bytes.size())));
        for (std::size_t i = 0; i < lead.size(); ++i)
            if (m_any[i])
                lead[i] = m_bytes[i];
        return devsim::StartsWith(lead, m_bytes);
    }

private:
    devsim::Bytes m_bytes;
    std::vector<bool> m_any;
};

// The prefixes of a text that lists them apart by "|" ("47 85 03|47 85 09 ?? 00"); none for
// an empty text.
inline std::vector<Prefix> Prefixes(const std::string& list)
{
    std::vector<Prefix> out;
    std::istringstream in(list);
    for (std::string one; std::getline(in, one, '|');)
        out.emplace_back(one);
    return out;
}

inline bool MatchesAny(const std::vector<Prefix>& prefixes, const devsim::Bytes& bytes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const Prefix& p) { return p.Matches(bytes); });
}
