#pragma once
// Its own line in the table: "low" on a line does not grant it.
inline int sub() { return 2; }
