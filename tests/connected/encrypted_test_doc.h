// An encrypted document as the reader presents it, built over objects in memory.
#pragma once

#include <string>

#include "pdf/objects/document.h"
#include "tests/pdf/objects/fake_object_source.h"

// An encrypted document as the reader presents it: the encryption dictionary comes from the
// source; stream data are read as stored.
class EncryptedDoc {
 public:
  EncryptedDoc(CPDF_Obj* encryptOrbilink, const std::string& catalogOrbilink,
               const std::string& packet)
      : packet_(packet) {
    CPDF_ObjTable* table = &doc_.Table();
    source_.root = 1;
    source_.encrypt = MakeDict({{"Filter", Name("Standard")}});
    if (encryptOrbilink) source_.encrypt->Put("Orbilink", encryptOrbilink);
    auto catalog = MakeDict({{"Type", Name("Catalog")}});
    if (!catalogOrbilink.empty()) {
      catalog->Put("Orbilink",
                   MakeDict({{"Type", Name("Orbilink")},
                             {"cDocID", MakeDict({{"Type", Name("cDocID")},
                                                  {"URI", Text(catalogOrbilink.c_str())}})
                                            .release()}})
                       .release());
    }
    if (!packet_.empty()) {
      catalog->Put("Metadata", Ref(table, 2));
      source_.Set(2, MakeStream(packet_.c_str()));
    }
    source_.Set(1, std::move(catalog));
    loaded_ = doc_.Load();
  }
  CPDF_Doc* Doc() { return loaded_ ? &doc_ : nullptr; }
  CPDF_DictObj* EncryptionDict() { return source_.encrypt.get(); }

 private:
  std::string packet_;
  FakeObjectSource source_;
  CPDF_Doc doc_{&source_};
  bool loaded_ = false;
};
