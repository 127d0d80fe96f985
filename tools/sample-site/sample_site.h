// The bundled sample fund site and quote service: its data set, the pages it renders, and its handlers.
#pragma once

#include "tools/sample-site/fund_archive.h"  // IWYU pragma: export
#include "tools/sample-site/fund_page.h"     // IWYU pragma: export
#include "tools/sample-site/site_data.h"     // IWYU pragma: export
#include "tools/sample-site/site_pages.h"    // IWYU pragma: export
#include "tools/sample-site/site_routes.h"   // IWYU pragma: export
