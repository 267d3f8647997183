// The container, thread and time toolkit.
//
// The os_* classes are global names. The containers and the string live in
// namespace ostk; this header opens that namespace, so code that includes it
// writes list<CString>, map<long, string>, ... as the toolkit's own users do.
// Include the single headers instead to keep the names qualified.
#pragma once

#include <ostk/containers.h>
#include <ostk/os_date.h>
#include <ostk/os_mutex.h>
#include <ostk/os_regexp.h>
#include <ostk/os_time.h>
#include <ostk/os_time_and_date.h>
#include <ostk/os_time_period.h>

using namespace ostk;
