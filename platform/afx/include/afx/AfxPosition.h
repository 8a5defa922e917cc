// The opaque position type with which maps and lists are walked.
#pragma once

struct __POSITION
{
};
using POSITION = __POSITION*;
