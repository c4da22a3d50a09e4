/*
 * Rejects an index outside the list; with count 0 every index throws.
 */
#include "toolkit/core/errors.h"

#include <string>

void CheckListIndex(int index, int count) {
    if (index < 0 || index >= count) throw EListError("List index (" + std::to_string(index) + ") out of bounds");
}
