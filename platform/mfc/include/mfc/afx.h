// The class library's foundation in one include: objects and run-time
// classes, strings, collections, geometry, exceptions, time, files and
// archives.
#pragma once

#include <mfc/archive.h>
#include <mfc/collections.h>
#include <mfc/dump_context.h>
#include <mfc/exceptions.h>
#include <mfc/file.h>
#include <mfc/geometry.h>
#include <mfc/module_state.h>
#include <mfc/object.h>
#include <mfc/string.h>
#include <mfc/time.h>
