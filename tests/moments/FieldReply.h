#pragma once

// A moments service call's answer, as the moments tests wait for it.

#include "TestSupport.h"

#include "moments/BRFieldManager.h"

#include <QVariant>

#include <functional>
#include <optional>

struct FieldReply {
    int result = 0;
    QVariant data;
};

// Runs operation and waits up to ten seconds for its answer; nothing when none came.
inline std::optional<FieldReply> runFieldCall(const std::function<void(BRFieldManager::Completed)>& operation)
{
    std::optional<FieldReply> reply;
    operation([&](int result, const QVariant& data) { reply = FieldReply{result, data}; });
    testsupport::waitUntil([&] { return reply.has_value(); }, 10000);
    return reply;
}
