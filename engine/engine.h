// Everything the application may call.
#pragma once

#include "engine/core/app_routines.h"
#include "engine/core/data_list.h"
#include "engine/core/errors.h"
#include "engine/core/number.h"
#include "engine/core/number_forms.h"
#include "engine/core/program.h"
#include "engine/core/text.h"
#include "engine/core/typed_chars.h"
#include "engine/core/value_array.h"
#include "engine/frame/draw_calls.h"
#include "engine/frame/frame.h"
#include "engine/frame/input.h"
#include "engine/frame/program_loop.h"
#include "engine/media/media.h"
