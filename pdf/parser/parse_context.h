// The parse context is part of the object table's interface and lives with the objects.
#pragma once

#include "pdf/objects/parse_context.h"
