/*
 * Declares the widget whose two methods set its translated texts.
 */
#include <QWidget>

namespace krv {
class Panel : public QWidget {
    Q_OBJECT
public:
    void retranslate();
    void other();
};
}  // namespace krv
