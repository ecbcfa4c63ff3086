// Removing the tracking script from the head of the catalog's open-action chain.
#pragma once

class CPDF_Doc;

// A tracking script that is the open action gives way to its `Next` action (a direct one is
// kept as an object of its own), or to no open action when `Next` is missing or an array;
// the script object is deleted. A tracking script among the `Next` actions of an open action
// that is not JavaScript is dropped from them (the action object stays). Anything else,
// including a JavaScript open action that is not a tracking script, is left alone.
void RemoveTrackingScript(CPDF_Doc& doc);
