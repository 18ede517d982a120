// Script runs of vfill and vtest in the host, the drawings checked with ezdxf.
#include <gtest/gtest.h>
