#pragma once

// The categories and their descriptors live together, so that a category is added in one place.
#include "core/CategoryDescriptor.h"
