// Removing every tracking script from the catalog's open-action chain.
#pragma once

class CPDF_Doc;

// A tracking script that is the open action gives way to its `Next` action (a direct one is
// kept as an object of its own), or to no open action when `Next` is missing or an array; the
// script object is deleted, and the same is done again while the open action is a script.
// Below the head, at any depth and whatever the type of the actions above it, a tracking
// script is dropped from the `Next` that holds it (an array entry, or the `Next` key), its own
// `Next` with it; the action object stays. Every action is walked once.
void RemoveTrackingScript(CPDF_Doc& doc);
