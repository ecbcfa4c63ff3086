#include "app/place_names.h"

namespace {

struct PlaceName {
  bool CPDF_IdentityPlaces::*found;
  std::string_view json;
  std::string_view text;
};
constexpr PlaceName kPlaceNames[] = {
    {&CPDF_IdentityPlaces::encryptionDict, "encrypt", "encryption dictionary"},
    {&CPDF_IdentityPlaces::catalog, "catalog", "catalog"},
    {&CPDF_IdentityPlaces::xmp, "xmp", "XMP"},
    {&CPDF_IdentityPlaces::script, "script", "tracking script"},
};

}  // namespace

std::vector<NamedPlace> NamePlaces(const CPDF_IdentityPlaces& places) {
  std::vector<NamedPlace> found;
  for (const PlaceName& place : kPlaceNames) {
    if (places.*place.found) found.push_back({place.json, std::string(place.text)});
  }
  if (places.navigationPage > 0) {
    found.push_back(
        {"navigation", "navigation layer on page " + std::to_string(places.navigationPage)});
  }
  return found;
}

std::string JsonPlaceArray(const std::vector<NamedPlace>& places) {
  std::string array = "[";
  for (size_t i = 0; i < places.size(); ++i) {
    if (i > 0) array += ',';
    // Place names are identifiers: nothing in them needs escaping.
    array += '"';
    array += places[i].json;
    array += '"';
  }
  return array + "]";
}
