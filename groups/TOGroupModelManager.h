#pragma once

// The process-wide group manager: made on first use; holds nothing and does nothing else.
class TOGroupModelManager final {
public:
    static TOGroupModelManager& sharedInstance();

private:
    TOGroupModelManager() = default;
};
