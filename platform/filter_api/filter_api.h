// The host's filter plug-in interface as a plug-in sees it, and its utility layer.
#pragma once

#include "platform/filter_api/basic_types.h"
#include "platform/filter_api/descriptor_procs.h"
#include "platform/filter_api/filter_record.h"
#include "platform/filter_api/filter_utilities.h"
#include "platform/filter_api/handle_procs.h"
#include "platform/filter_api/script_keys.h"
#include "platform/filter_api/suites.h"
