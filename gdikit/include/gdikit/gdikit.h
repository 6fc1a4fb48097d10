// The drawing utilities in one include.
#pragma once

#include <gdikit/gdi_cache.h>
#include <gdikit/text_fields.h>
