// The drawing utilities in one include.
#pragma once

#include <gdikit/gdi_cache.h>
#include <gdikit/lines.h>
#include <gdikit/mapping.h>
#include <gdikit/text_fields.h>
