/*
 * Keeps the printing templates' bodies out of the header, so only the sizes instantiated at the
 * end link; printing another size compiles but fails at link time.
 */
#include "core/Matrix.h"

#include <ostream>

namespace vorl {

template <std::size_t R, std::size_t C, typename T>
void Matrix<R, C, T>::print(std::ostream& os) const
{
    for (std::size_t i = 0; i < R; ++i) {
        for (std::size_t j = 0; j < C; ++j)
            os << (*this)(i, j) << ' ';
        os << std::endl;
    }
}

template <std::size_t R, std::size_t C, typename T>
std::ostream& operator<<(std::ostream& os, const Matrix<R, C, T>& m)
{
    m.print(os);
    return os;
}

// Emits print and the other ordinary members; operator*, itself a template, is still instantiated
// where used.
template class Matrix<4, 4, double>;
template class Matrix<4, 1, double>;
template std::ostream& operator<<(std::ostream&, const Matrix<4, 4, double>&);
template std::ostream& operator<<(std::ostream&, const Matrix<4, 1, double>&);

}  // namespace vorl
