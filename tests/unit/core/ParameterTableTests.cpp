#include <gtest/gtest.h>

#include "core/ParameterTable.h"

TEST (ParameterTable, RangeEndsOfSteppedParameters)
{
    ParameterTable table;

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        SCOPED_TRACE (table.ids[i]);
        float expected = 1.0f;
        if (i == 12 || i == 29) expected = 26.0f;
        if (i == 10 || i == 27) expected = 7.0f;
        if (i == 9 || i == 16) expected = 2.0f;
        EXPECT_EQ (table.getRangeEnd (i), expected);
        EXPECT_EQ (table.getRange (i).start, 0.0f);
        EXPECT_EQ (table.getRange (i).skew, 1.0f);
    }
}
