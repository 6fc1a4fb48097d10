// The diagram-editing library in one include.
#pragma once

#include <diagkit/absolute_graph.h>
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/def_pos.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>
#include <diagkit/relative_graph.h>
#include <diagkit/square_relative_graph.h>
#include <diagkit/text_handler.h>
#include <diagkit/text_objects.h>
