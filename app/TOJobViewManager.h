#pragma once

// A shared instance with no operations of its own.
class TOJobViewManager final {
public:
    static TOJobViewManager& sharedInstance();

private:
    TOJobViewManager() = default;
};
