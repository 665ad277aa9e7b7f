#pragma once

// The analyses split their items and cases over threads with the helper that
// the import uses too; it lives on the data floor so that both can reach it.
#include "data/parallel_chunks.h"
