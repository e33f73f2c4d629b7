#pragma once

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/services/MessageBoxPresenter.h"
#include "dicom/net/DcmStorage.h"
#include "dicom/net/PACSNetworkModule.h"
#include "support/TestSupport.h"
#include "NetTestSupport.h"
#include "SessionWait.h"

namespace vorl::test::net {

// A module over fresh "pacs/" settings, with every notice it raises shown
// through the presenter as its window would, recorded and answered with OK.
class ModuleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = krv::MessageBoxPresenter::setPresenter([this](const krv::MessageBoxRequest& r) {
            boxes.push_back(r);
            return 0x400;
        });
        scpPort = freePort();
    }
    void TearDown() override
    {
        module.reset();
        krv::MessageBoxPresenter::setPresenter(previous);
    }

    // The settings of a client "QVNSCU" and server "QVNSCP" (port scpPort)
    // talking to the archive `aet` on 127.0.0.1:`port`, plus `extra`.
    void configure(const QString& aet, int port, std::map<QString, QVariant> extra = {})
    {
        std::map<QString, QVariant> values{{"pacs/aetScu", "QVNSCU"}, {"pacs/aetPacs", aet},
                                           {"pacs/hostPacs", "127.0.0.1"}, {"pacs/portPacs", port},
                                           {"pacs/aetScp", "QVNSCP"}, {"pacs/portScp", scpPort}};
        for (const auto& e : extra)
            values[e.first] = e.second;
        setPacsSettings(values);
    }
    // Without `showNotices` nothing shows the module's notices: for a test
    // whose window shows them itself.
    PACSNetworkModule& make(bool showNotices = true)
    {
        module = std::make_unique<PACSNetworkModule>();
        if (showNotices)
            showNoticesOf(*module);
        return *module;
    }
    static void showNoticesOf(PACSNetworkModule& m)
    {
        QObject::connect(&m, &PACSNetworkModule::noticeRaised,
                         [](const krv::PacsNotice& n) { krv::MessageBoxPresenter::show(n.request()); });
    }
    std::vector<QString> boxTitles() const
    {
        std::vector<QString> titles;
        for (const auto& b : boxes)
            titles.push_back(b.title);
        return titles;
    }
    static OFList<OFString> ofList(const std::vector<std::string>& files)
    {
        OFList<OFString> list;
        for (const std::string& f : files)
            list.push_back(f.c_str());
        return list;
    }

    krv::MessageBoxPresenter::Presenter previous;
    std::vector<krv::MessageBoxRequest> boxes;
    std::unique_ptr<PACSNetworkModule> module;
    int scpPort = 0;
    TempDir temp;
};

}  // namespace vorl::test::net
