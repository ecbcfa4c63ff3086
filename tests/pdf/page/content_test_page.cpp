/*
 * Walks an object host by position and flattens it into a vector, or into a string such as "P F[T
 * I]" that recurses into forms, so nested forms give nested brackets.
 */
#include "tests/pdf/page/content_test_page.h"

#include "pdf/page/form_object.h"

std::vector<CPDF_PageObject*> Objects(const CPDF_ObjectHost& host) {
  std::vector<CPDF_PageObject*> objects;
  for (CPDF_ObjectPos pos = host.FirstPosition(); pos; pos = host.NextPosition(pos))
    objects.push_back(host.ObjectAt(pos));
  return objects;
}

std::string Kinds(const CPDF_ObjectHost& host) {
  std::string kinds;
  for (const CPDF_PageObject* obj : Objects(host)) {
    if (!kinds.empty()) kinds += " ";
    switch (obj->Kind()) {
      case PageObjectKind::kText: kinds += "T"; break;
      case PageObjectKind::kPath: kinds += "P"; break;
      case PageObjectKind::kImage: kinds += "I"; break;
      case PageObjectKind::kShading: kinds += "S"; break;
      case PageObjectKind::kForm: {
        const CPDF_FormContent* content = static_cast<const CPDF_FormObject*>(obj)->Content();
        // A form with null content prints as F[], just like one whose content holds no objects.
        kinds += "F[" + (content ? Kinds(*content) : std::string()) + "]";
        break;
      }
      case PageObjectKind::kMarkedContent: kinds += "M"; break;
    }
  }
  return kinds;
}
