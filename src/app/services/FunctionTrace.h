#pragma once

// Writes "Function Begin" and "Function End" lines to the debug log around a
// scope, indented by the nesting of the traced functions. Does nothing while
// the log is off.
class FunctionTrace {
public:
    explicit FunctionTrace(const char* name);
    ~FunctionTrace();

    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;
};
