#ifndef APP_PLACE_NAMES_H_
#define APP_PLACE_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

#include "connected/identity_places.h"

// A place of the identity as a JSON line names it ("encrypt", "catalog", "xmp", "script",
// "navigation") and as a text line names it ("navigation layer on page 2").
struct NamedPlace {
  std::string_view json;
  std::string text;
};

// The places found, in the order every line lists them.
std::vector<NamedPlace> NamePlaces(const CPDF_IdentityPlaces& places);

// The JSON array of the places' names, brackets included.
std::string JsonPlaceArray(const std::vector<NamedPlace>& places);

#endif  // APP_PLACE_NAMES_H_
