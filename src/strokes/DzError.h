// The one exception type of the program: a failure a person must be told about, with a message
// that names the file or thing concerned and why ("Cannot write /tmp/x.png: permission denied").
// Actions catch it and show the message; the state before the failed operation survives.
#pragma once

#include <stdexcept>
#include <string>

class EDzError : public std::runtime_error {
public:
    explicit EDzError(const std::string& message) : std::runtime_error(message) {}
};
