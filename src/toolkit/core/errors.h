#pragma once
// The toolkit's exception classes.

#include <stdexcept>

// A component, property, event or form description that does not fit; raised while a window is built.
class EComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EInvalidOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// List index out of bounds and the like.
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EListError "List index (%d) out of bounds" unless 0 <= index < count.
void CheckListIndex(int index, int count);

// A pixel asked for outside an image.
class ERangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The screen or another drawable could not be read.
class EInvalidGraphicOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Picture or cursor data that cannot be understood.
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No resource or picture of the name.
class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
