#include "processorinformation.h"

#include "comobject.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <wbemidl.h>

namespace {

struct Text
{
    BSTR text;
    explicit Text(const wchar_t* value) : text(SysAllocString(value)) {}
    ~Text() { SysFreeString(text); }
};

QString queryProcessorId()
{
    ComObject<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                locator.out())))
        return QString();
    ComObject<IWbemServices> services;
    const Text space(L"ROOT\\CIMV2");
    if (FAILED(locator.p->ConnectServer(space.text, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                        &services.p)))
        return QString();
    CoSetProxyBlanket(services.p, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    ComObject<IEnumWbemClassObject> rows;
    const Text language(L"WQL");
    const Text query(L"SELECT ProcessorId FROM Win32_Processor");
    if (FAILED(services.p->ExecQuery(language.text, query.text,
                                     WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                     &rows.p)))
        return QString();
    // The first processor's, as a computer with several sockets reports the same id for each.
    ComObject<IWbemClassObject> row;
    ULONG count = 0;
    if (FAILED(rows.p->Next(WBEM_INFINITE, 1, &row.p, &count)) || count == 0)
        return QString();
    VARIANT value;
    VariantInit(&value);
    QString id;
    if (SUCCEEDED(row.p->Get(L"ProcessorId", 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR)
        id = QString::fromWCharArray(value.bstrVal);
    VariantClear(&value);
    return id;
}

} // namespace

QString ProcessorInformation::systemProcessorId()
{
    // Qt has already set COM up on the GUI thread (RPC_E_CHANGED_MODE): it is usable as it is.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const QString id = queryProcessorId();
    if (SUCCEEDED(started))
        CoUninitialize();
    return id;
}
