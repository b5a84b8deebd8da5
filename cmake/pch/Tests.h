// The headers nearly every test and benchmark source includes, compiled once a build
// (cmake/Precompiled.cmake).
#pragma once

#include "Libraries.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
