#pragma once
// The filter of a file dialog: "Description|*.a;*.b|Description|*.c".

#include <string>
#include <utility>
#include <vector>

// The filter as (description, patterns) pairs, in its order.
std::vector<std::pair<std::string, std::vector<std::string>>> ParseFilter(const std::string& filter);
