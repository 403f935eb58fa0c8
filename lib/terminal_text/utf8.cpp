#include "utf8.h"

namespace {

struct LeadRule {
  unsigned char first, last;     // the lead bytes the rule is for
  int length;
  unsigned char value_mask;      // the bits of the lead byte that belong to the code point
};

// The lead bytes of sequences of two to four bytes. C0, C1 and F5 to FF start none.
constexpr LeadRule lead_rules[] = {
    {0xC2, 0xDF, 2, 0x1F},
    {0xE0, 0xEF, 3, 0x0F},
    {0xF0, 0xF4, 4, 0x07},
};

// The second byte's range: it rules out the longer forms of shorter sequences (after E0
// and F0), the surrogates (after ED) and what lies beyond U+10FFFF (after F4).
void second_byte_range(unsigned char lead, unsigned char* low, unsigned char* high) {
  *low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  *high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
}

}  // namespace

int utf8_length_of_lead(unsigned char lead) {
  for (const LeadRule& rule : lead_rules)
    if (lead >= rule.first && lead <= rule.last) return rule.length;
  return 1;
}

int utf8_sequence(const char* s, uint32_t* code_point) {
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  }
  for (const LeadRule& rule : lead_rules) {
    if (lead < rule.first || lead > rule.last) continue;
    unsigned char low, high;
    second_byte_range(lead, &low, &high);
    uint32_t value = lead & rule.value_mask;
    for (int i = 1; i < rule.length; ++i) {
      const auto byte = static_cast<unsigned char>(s[i]);
      if (byte < low || byte > high) return 0;
      value = value << 6 | (byte & 0x3Fu);
      low = 0x80;
      high = 0xBF;
    }
    *code_point = value;
    return rule.length;
  }
  return 0;
}
