// Classic cross-reference sections: "xref", subsections of 20-byte entries, "trailer", and
// the hybrid stream a trailer names in `XRefStm`.
#include <algorithm>
#include <array>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/parser.h"
#include "pdf/parser/parser_limits.h"

namespace {

// Byte layout of a classic entry: "oooooooooo ggggg n\r\n".
constexpr size_t kOffsetDigits = 10;
constexpr size_t kGenerationStart = 11;
constexpr size_t kGenerationDigits = 5;
constexpr size_t kTypeByte = 17;

struct ClassicEntry {
  bool free = false;
  int64_t offset = 0;
  int32_t generation = 0;
  bool offsetAllDigits = false;
};

ClassicEntry ParseEntry(const uint8_t* entry) {
  ClassicEntry parsed;
  parsed.free = entry[kTypeByte] == 'f';
  parsed.offset = PDF_DecimalToInt64(CQZ_ByteView(entry, kOffsetDigits));
  parsed.generation =
      PDF_DecimalToInt32(CQZ_ByteView(entry + kGenerationStart, kGenerationDigits));
  parsed.offsetAllDigits =
      std::all_of(entry, entry + kOffsetDigits, [](uint8_t b) { return b >= '0' && b <= '9'; });
  return parsed;
}

// A direct number as a 64-bit integer; false for any other kind (references included).
bool DirectNumber(const CPDF_Obj* obj, int64_t* value) {
  if (!AsNumber(obj)) return false;
  *value = ToInt64(obj);
  return true;
}

// The `Prev` of a trailer: absent gives 0; anything but a direct number fails.
bool ReadPrev(const CPDF_DictObj* trailer, int64_t* prev) {
  const CPDF_Obj* obj = Find(trailer, "Prev");
  *prev = 0;
  return !obj || DirectNumber(obj, prev);
}

int64_t ReadXRefStm(const CPDF_DictObj* trailer) {
  int64_t value = 0;
  return DirectNumber(Find(trailer, "XRefStm"), &value) ? value : 0;
}

}  // namespace

bool CPDF_Parser::LoadClassicSection(int64_t pos, uint32_t section, int64_t* prev) {
  const bool newest = section == 1;
  // The table is passed over to reach the trailer, which names the hybrid stream; an older
  // section's table is checked when its entries are read.
  if (!ReadClassicSection(pos, 0, true, section) && newest) return false;
  CPDF_Owned<CPDF_DictObj> trailer = ReadClassicTrailer();
  if (!trailer || !ReadPrev(trailer.get(), prev)) return false;
  const int64_t xrefStm = ReadXRefStm(trailer.get());
  if (newest) {
    int64_t size = 0;
    if (!DirectNumber(Find(trailer.get(), "Size"), &size) || size < 1 ||
        size > static_cast<int64_t>(kMaxClassicXRefSize)) {
      return false;
    }
    entries_.Resize(static_cast<uint32_t>(size));
    trailer_ = std::move(trailer);
  } else {
    olderTrailers_.push_back(std::move(trailer));
  }
  return ReadClassicSection(pos, xrefStm, false, section);
}

CPDF_Owned<CPDF_DictObj> CPDF_Parser::ReadClassicTrailer() {
  if (syntax_.NextWord() != CQZ_ByteView("trailer")) return nullptr;
  CPDF_Owned<CPDF_Obj> obj(syntax_.ReadObject(Table(), 0, 0, 0, nullptr, true));
  if (!AsDict(obj.get())) return nullptr;
  return CPDF_Owned<CPDF_DictObj>(AsDict(obj.release()));
}

bool CPDF_Parser::ReadClassicSection(int64_t pos, int64_t xrefStmPos, bool skip,
                                     uint32_t section) {
  syntax_.SetPosition(pos);
  if (syntax_.NextWord() != CQZ_ByteView("xref")) return false;
  entries_.AddKnownPosition(pos);
  if (xrefStmPos != 0) entries_.AddKnownPosition(xrefStmPos);
  for (bool firstSubsection = true;; firstSubsection = false) {
    const int64_t before = syntax_.Position();
    bool isNumber = false;
    const CQZ_ByteView word = syntax_.NextWord(&isNumber);
    if (word.IsEmpty()) return false;
    if (!isNumber) {
      // The table ends at the first word that is not a number ("trailer").
      syntax_.SetPosition(before);
      if (xrefStmPos == 0) return true;
      // The hybrid stream's own `Prev` is not followed: the trailer's names the next section.
      int64_t ignoredPrev = 0;
      return LoadXRefStream(xrefStmPos, XRefStreamRole::kHybrid, section, &ignoredPrev);
    }
    const uint32_t first = static_cast<uint32_t>(PDF_DecimalToInt32(word));
    if (first > kMaxClassicSubsectionStart) return false;
    const int32_t count = syntax_.NextNumber();
    // A negative count would move the position backwards and read the same subsection again.
    if (count < 0) return false;
    syntax_.SkipSpace();
    const int64_t entriesStart = syntax_.Position();
    if (!skip &&
        !ReadClassicEntries(first, static_cast<uint32_t>(count), firstSubsection, section)) {
      return false;
    }
    syntax_.SetPosition(entriesStart +
                        static_cast<int64_t>(kClassicXRefEntrySize) * static_cast<int64_t>(count));
  }
}

bool CPDF_Parser::ReadClassicEntries(uint32_t first, uint32_t count, bool firstSubsection,
                                     uint32_t section) {
  const int64_t start = syntax_.Position();
  const int64_t remaining = syntax_.FileLength() - syntax_.HeaderOffset() - start;
  // Entries running past the end of the file are not there to read: the section is damaged.
  if (remaining < 0 ||
      static_cast<uint64_t>(count) * kClassicXRefEntrySize > static_cast<uint64_t>(remaining)) {
    return false;
  }
  const int64_t relativeLength = syntax_.FileLength() - syntax_.HeaderOffset();
  std::array<uint8_t, kClassicXRefBlockEntries * kClassicXRefEntrySize> block;
  uint32_t base = first;
  for (uint32_t done = 0; done < count;) {
    const uint32_t n =
        std::min<uint32_t>(count - done, static_cast<uint32_t>(kClassicXRefBlockEntries));
    syntax_.SetPosition(start + static_cast<int64_t>(done) * kClassicXRefEntrySize);
    if (!syntax_.ReadBytes(block.data(), n * kClassicXRefEntrySize)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const ClassicEntry entry = ParseEntry(block.data() + i * kClassicXRefEntrySize);
      if (firstSubsection && done == 0 && i == 0 && first != 0 && entry.free &&
          entry.offset == 0 && entry.generation == 65535) {
        // A table whose first subsection starts at 1 but lists object 0's free entry first.
        base = first - 1;
      }
      const uint32_t objnum = base + done + i;
      entries_.GrowTo(objnum + 1);
      // A newer section's entry stays; within one table a later line replaces an earlier one.
      const uint32_t owner = entries_.Section(objnum);
      const bool defines = owner == 0 || owner == section;
      // A number that a newer row names as an object stream keeps that kind.
      const bool objStream = entries_.Kind(objnum) == kXRefKindObjStream;
      if (entry.free) {
        if (!defines) continue;
        if (!objStream) entries_.SetKind(objnum, kXRefKindFree);
        entries_.SetOffset(objnum, 0);
        entries_.SetSection(objnum, section);
        continue;
      }
      if (entry.offset == 0 && !entry.offsetAllDigits) return false;
      if (entry.generation >= 1) entries_.SetHasGenerations(true);
      if (entry.offset >= 0 && entry.offset < relativeLength) {
        entries_.AddKnownPosition(entry.offset);
      }
      if (!defines) continue;
      const uint16_t generation = static_cast<uint16_t>(entry.generation);
      entries_.Set(objnum, objStream ? kXRefKindObjStream : kXRefKindFile, entry.offset,
                   generation);
      entries_.SetSection(objnum, section);
    }
    done += n;
  }
  return true;
}
