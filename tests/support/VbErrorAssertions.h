#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "common/VbError.h"

// Expects `statement` to throw the library error `expectedNumber`.
#define EXPECT_VB_ERROR(statement, expectedNumber)                                         \
    do {                                                                                   \
        try {                                                                              \
            statement;                                                                     \
            ADD_FAILURE() << "no error, expected " << (expectedNumber);                    \
        } catch (const VbError& vbError) {                                                 \
            EXPECT_EQ(vbError.number(), (expectedNumber)) << vbError.text().toStdString(); \
        }                                                                                  \
    } while (0)

// The number of the error that `f` throws, 0 when it throws none.
inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}
