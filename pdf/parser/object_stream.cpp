#include "pdf/parser/object_stream.h"

#include <algorithm>
#include <limits>

#include "base/memory_read.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "pdf/parser/lexer/char_class.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/lexer/lexer_limits.h"
#include "pdf/parser/lexer/syntax_parser.h"
#include "pdf/parser/parser.h"
#include "pdf/parser/parser_limits.h"

namespace {

// `first` + `offset` as a position inside data of `size` bytes, or -1.
int64_t PositionIn(int64_t size, int64_t first, int64_t offset) {
  if (first < 0 || offset < 0 || offset > std::numeric_limits<int64_t>::max() - first) {
    return -1;
  }
  const int64_t position = first + offset;
  return position <= size ? position : -1;
}

// A private lexer over the decoded data of one object stream: header offset 0, no crypto
// handler (the stream was decrypted as a whole when it was read).
class ObjectStreamLexer {
 public:
  explicit ObjectStreamLexer(const CPDF_DecodedObjectStream& decoded)
      : size_(static_cast<int64_t>(decoded.size)),
        file_(new CQZ_MemoryRead(decoded.data.get(), decoded.size)) {
    attached_ = file_ && syntax_.Attach(file_.get(), 0);
  }

  bool Ready() const { return attached_; }
  CPDF_SyntaxParser& Syntax() { return syntax_; }
  int64_t Size() const { return size_; }
  bool AtEnd() const { return syntax_.Position() >= size_; }

 private:
  int64_t size_;
  CQZ_StreamPtr<IQZ_FileRead> file_;
  CPDF_SyntaxParser syntax_;
  bool attached_ = false;
};

// Reads the words of the table at the start of a stream's data as the lexer reads them (white
// space and comments between words; a word of numeric bytes alone is a number, of which the
// first kMaxWordLength bytes count; any other word or delimiter reads as 0), straight from the
// bytes: the table is read once per decoding, a pair per member.
class IndexWords {
 public:
  explicit IndexWords(const CPDF_DecodedObjectStream& decoded)
      : data_(decoded.data.get()), size_(decoded.size) {}

  bool AtEnd() const { return pos_ >= size_; }
  int64_t Size() const { return static_cast<int64_t>(size_); }

  int64_t NextNumber() {
    for (;;) {
      if (pos_ >= size_) return 0;
      const uint8_t b = data_[pos_];
      if (PDF_IsWhite(b)) {
        ++pos_;
      } else if (b == '%') {
        while (++pos_ < size_ && data_[pos_] != '\r' && data_[pos_] != '\n') {
        }
        if (pos_ < size_) ++pos_;
      } else {
        break;
      }
    }
    const uint8_t first = data_[pos_];
    if (PDF_IsDelimiter(first)) {
      ++pos_;
      if (first == '/') {
        while (pos_ < size_ && PDF_IsWordByte(data_[pos_])) ++pos_;
      } else if ((first == '<' || first == '>') && pos_ < size_ && data_[pos_] == first) {
        ++pos_;
      }
      return 0;
    }
    const size_t start = pos_;
    bool numeric = true;
    while (pos_ < size_ && PDF_IsWordByte(data_[pos_])) {
      numeric = numeric && PDF_IsNumeric(data_[pos_]);
      ++pos_;
    }
    if (!numeric) return 0;
    const size_t kept = std::min<size_t>(pos_ - start, kMaxWordLength);
    return PDF_DecimalToInt64(
        CQZ_ByteView(data_ + start, static_cast<int32_t>(kept)));
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads the number and offset pairs of the table at the start of the data. A huge `N` stops
// at the end of the data instead of reading zeros beyond it; a number outside the object
// number range names no object.
void IndexObjects(CPDF_DecodedObjectStream& decoded, int64_t count) {
  IndexWords words(decoded);
  std::vector<CPDF_ObjectStreamOffset>& offsets = decoded.offsets;
  bool previousListed = false;
  for (int64_t i = 0; i < count && !words.AtEnd(); ++i) {
    const int64_t number = words.NextNumber();
    const int64_t offset = words.NextNumber();
    if (previousListed) offsets.back().next = offset;
    previousListed = number >= 0 && number <= std::numeric_limits<uint32_t>::max();
    if (!previousListed) continue;
    const bool inside = offset >= 0 && offset <= words.Size() &&
                        offset < static_cast<int64_t>(CPDF_ObjectStreamOffset::kNone);
    offsets.push_back({static_cast<uint32_t>(number),
                       inside ? static_cast<uint32_t>(offset) : CPDF_ObjectStreamOffset::kNone});
  }
  const auto byNumber = [](const CPDF_ObjectStreamOffset& a, const CPDF_ObjectStreamOffset& b) {
    return a.objnum < b.objnum;
  };
  std::stable_sort(offsets.begin(), offsets.end(), byNumber);
  const auto sameNumber = [](const CPDF_ObjectStreamOffset& a, const CPDF_ObjectStreamOffset& b) {
    return a.objnum == b.objnum;
  };
  offsets.erase(std::unique(offsets.begin(), offsets.end(), sameNumber), offsets.end());
  offsets.shrink_to_fit();
}

// What a cached stream costs: its data and its table.
uint64_t Footprint(const CPDF_DecodedObjectStream& decoded) {
  return decoded.size + decoded.offsets.size() * sizeof(CPDF_ObjectStreamOffset);
}

// The index entry of object `objnum`, or none when the stream does not list it at a usable
// offset.
const CPDF_ObjectStreamOffset* FindMember(const CPDF_DecodedObjectStream& decoded,
                                          uint32_t objnum) {
  const std::vector<CPDF_ObjectStreamOffset>& offsets = decoded.offsets;
  const auto found = std::lower_bound(
      offsets.begin(), offsets.end(), objnum,
      [](const CPDF_ObjectStreamOffset& entry, uint32_t number) { return entry.objnum < number; });
  if (found == offsets.end() || found->objnum != objnum ||
      found->offset == CPDF_ObjectStreamOffset::kNone) {
    return nullptr;
  }
  return &*found;
}

}  // namespace

CPDF_ObjectStreamCache::CPDF_ObjectStreamCache() = default;
CPDF_ObjectStreamCache::~CPDF_ObjectStreamCache() = default;

void CPDF_ObjectStreamCache::Prepare() { entries_.reserve(kObjectStreamCacheBuckets); }

void CPDF_ObjectStreamCache::Clear(CPDF_ObjTable* table) {
  if (table) {
    for (const auto& [number, entry] : entries_) table->UnloadObject(number);
  }
  entries_.clear();
  last_ = nullptr;
  total_ = 0;
  byUse_.clear();
}

void CPDF_ObjectStreamCache::Release(uint32_t streamNum) {
  const auto it = entries_.find(streamNum);
  if (it == entries_.end()) return;
  if (&it->second == last_) last_ = nullptr;
  total_ -= Footprint(*it->second.data.decoded);
  byUse_.erase(it->second.use);
  entries_.erase(it);
}

CPDF_ObjectStreamData CPDF_ObjectStreamCache::ObjectStreamReader(CPDF_ObjTable& table,
                                                                 uint32_t streamNum) {
  // Members are mostly read one stream after another: the stream of the last read, the most
  // recently used already, needs neither a look-up nor a move.
  if (last_ && lastNum_ == streamNum) return last_->data;
  if (auto it = entries_.find(streamNum); it != entries_.end()) {
    byUse_.splice(byUse_.end(), byUse_, it->second.use);
    lastNum_ = streamNum;
    last_ = &it->second;
    return it->second.data;
  }
  // An object stream stored in another object stream is read while this one loads; one that
  // is already on the way in (directly or through others) contains itself.
  if (std::find(loading_.begin(), loading_.end(), streamNum) != loading_.end() ||
      loading_.size() >= static_cast<size_t>(kMaxObjectStreamNesting)) {
    return {};
  }
  loading_.push_back(streamNum);
  const bool loadedHere = table.HeldObject(streamNum) == nullptr;
  CPDF_StreamObj* stream = AsStream(table.ObjectAt(streamNum));
  CPDF_ObjectStreamData data;
  if (stream) {
    CPDF_StreamReader reader;
    ++decodes_;
    if (reader.ReadAll(stream, false, 0, false)) {
      auto decoded = std::make_shared<CPDF_DecodedObjectStream>();
      decoded->size = reader.Size();
      decoded->data = reader.TakeData();
      if (decoded->data || decoded->size == 0) {
        data.count = IntAt(stream->Dict(), "N");
        data.first = IntAt(stream->Dict(), "First");
        IndexObjects(*decoded, data.count);
        data.decoded = std::move(decoded);
      }
    }
  }
  // Read only to be decoded: its stored data would otherwise stay in memory beside the
  // decoded bytes for as long as the document is open.
  if (loadedHere && stream) table.UnloadObject(streamNum);
  loading_.pop_back();
  if (!data.decoded) return {};
  // A nested read may have cached this stream meanwhile; keep the one already there.
  auto [it, inserted] = entries_.try_emplace(streamNum);
  if (inserted) {
    it->second.data = data;
    it->second.use = byUse_.insert(byUse_.end(), streamNum);
    total_ += Footprint(*data.decoded);
  } else {
    byUse_.splice(byUse_.end(), byUse_, it->second.use);
  }
  Trim(streamNum);
  lastNum_ = streamNum;
  last_ = &it->second;
  return it->second.data;
}

void CPDF_ObjectStreamCache::Trim(uint32_t keep) {
  for (auto use = byUse_.begin(); use != byUse_.end() && total_ > kObjectStreamCacheLimit &&
                                  entries_.size() > 1;) {
    if (*use == keep) {
      ++use;
      continue;
    }
    auto it = entries_.find(*use);
    if (&it->second == last_) last_ = nullptr;
    total_ -= Footprint(*it->second.data.decoded);
    entries_.erase(it);
    use = byUse_.erase(use);
  }
}

CPDF_Obj* CPDF_ObjectStreamCache::ReadObject(CPDF_ObjTable& table, uint32_t streamNum,
                                             uint32_t objnum, CPDF_ParseContext* context) {
  const CPDF_ObjectStreamData data = ObjectStreamReader(table, streamNum);
  if (!data.decoded) return nullptr;
  const CPDF_ObjectStreamOffset* member = FindMember(*data.decoded, objnum);
  if (!member) return nullptr;
  ObjectStreamLexer lexer(*data.decoded);
  if (!lexer.Ready()) return nullptr;
  const int64_t position = PositionIn(lexer.Size(), data.first, member->offset);
  if (position < 0) return nullptr;
  CPDF_SyntaxParser& syntax = lexer.Syntax();
  syntax.SetPosition(position);
  return syntax.ReadObject(&table, 0, 0, 0, context, true);
}

CPDF_ObjectBytes CPDF_ObjectStreamCache::ObjectBytes(CPDF_ObjTable& table, uint32_t streamNum,
                                                     uint32_t objnum) {
  const CPDF_ObjectStreamMember member = MemberBytes(table, streamNum, objnum);
  if (!member.decoded) return {};
  CPDF_ObjectBytes bytes;
  bytes.size = member.size;
  if (bytes.size == 0) return bytes;
  bytes.data.reset(QZ_AllocN<uint8_t>(bytes.size, kQZ_AllocMayFail));
  if (!bytes.data) return {};
  std::copy_n(member.data, bytes.size, bytes.data.get());
  return bytes;
}

CPDF_ObjectStreamMember CPDF_ObjectStreamCache::MemberBytes(CPDF_ObjTable& table,
                                                            uint32_t streamNum, uint32_t objnum) {
  CPDF_ObjectStreamData data = ObjectStreamReader(table, streamNum);
  if (!data.decoded) return {};
  const CPDF_ObjectStreamOffset* member = FindMember(*data.decoded, objnum);
  if (!member) return {};
  const int64_t size = data.decoded->size;
  const int64_t start = PositionIn(size, data.first, member->offset);
  if (start < 0) return {};
  // The next pair's offset ends this object; the last pair, or a table cut short by the end of
  // the data, runs to the end of the data.
  int64_t end = size;
  if (member->next != CPDF_ObjectStreamOffset::kLast) {
    if (member->next < member->offset) return {};
    end = PositionIn(size, data.first, member->next);
    if (end < 0) return {};
  }
  CPDF_ObjectStreamMember bytes;
  bytes.data = data.decoded->data.get() + start;
  bytes.size = static_cast<size_t>(end - start);
  bytes.decoded = std::move(data.decoded);
  return bytes;
}

std::vector<uint32_t> CPDF_ObjectStreamCache::Members(CPDF_ObjTable& table, uint32_t streamNum) {
  const CPDF_ObjectStreamData data = ObjectStreamReader(table, streamNum);
  std::vector<uint32_t> numbers;
  if (!data.decoded) return numbers;
  numbers.reserve(data.decoded->offsets.size());
  for (const CPDF_ObjectStreamOffset& entry : data.decoded->offsets) {
    if (entry.offset != CPDF_ObjectStreamOffset::kNone) numbers.push_back(entry.objnum);
  }
  return numbers;
}
