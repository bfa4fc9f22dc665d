#include "defaulttemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace sarvek::report {

namespace {

// The sales invoice and pre-invoice form: seller and buyer particulars, the table of goods
// and services, the totals with the amount in words, the terms of sale, remarks and the two
// signature boxes. Positions and sizes are millimetres, font sizes pixels at 96 per inch.
const char invoiceTemplate[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report name="چاپ فاکتور فروش" dataSet="frxDBDataset1" rightToLeft="true">
  <page paper="A4" orientation="landscape" marginLeft="10" marginRight="10" marginTop="5" marginBottom="5"/>
  <defaults font="B Mitra" fontSize="13" color="#000000" align="right" verticalAlign="top"/>

  <band type="pageHeader" name="PageHeader1" height="60">
    <text left="255" top="2" width="20" height="6" bold="true" align="left" verticalAlign="center" frame="all">شماره سریال :</text>
    <text left="230" top="2" width="25" height="6" verticalAlign="center" frame="all">[frxDBDataset1."ILST_Index"]</text>
    <text left="255" top="8" width="20" height="6" bold="true" align="left" verticalAlign="center" frame="all">تاریخ :</text>
    <text left="230" top="8" width="25" height="6" verticalAlign="center" frame="all">[frxDBDataset1."ILST_Date"]</text>
    <text left="52" top="0" width="178" height="10" font="B Titr" fontSize="21" bold="true" align="center">[frxDBDataset1."COMP_Name"]</text>
    <text name="InvoiceName" left="52" top="10" width="178" height="8" font="B Traffic" fontSize="19" bold="true" align="center">فاکتور فروش</text>
    <picture name="CompanyLogo" left="2" top="0" width="50" height="24" field="COMP_Logo" center="true" transparentColor="#ffffff"/>

    <rectangle left="52" top="18" width="224" height="6" lineStyle="dashDot" lineWidth="1.5"/>
    <text left="52" top="18" width="224" height="6" font="B Titr" fontSize="13" bold="true" align="center">مشخصات فروشنده</text>
    <text left="241" top="25" width="35" height="5" bold="true">نام شخص حقیقی / حقوقی :</text>
    <text left="199" top="25" width="42" height="5">[frxDBDataset1."COMP_Name"]</text>
    <text left="178" top="25" width="21" height="5" bold="true">شماره اقتصادی :</text>
    <text left="148" top="25" width="30" height="5">[frxDBDataset1."COMP_EcoNo"]</text>
    <text left="123" top="25" width="25" height="5" bold="true">شماره ثبت / ملی :</text>
    <text left="77" top="25" width="46" height="5">[frxDBDataset1."COMP_MeliCode"]</text>
    <text left="52" top="25" width="25" height="5" bold="true">شماره تلفن / نمابر :</text>
    <text left="2" top="25" width="50" height="5">[frxDBDataset1."COMP_TEL"] - [frxDBDataset1."COMP_FAX"]</text>
    <text left="250" top="30" width="26" height="5" bold="true">نشانی کامل: استان :</text>
    <text left="223.3" top="30" width="27" height="5">[frxDBDataset1."COMP_State"]</text>
    <text left="207.3" top="30" width="16" height="5" bold="true">شهرستان :</text>
    <text left="182" top="30" width="25" height="5">[frxDBDataset1."COMP_City"]</text>
    <text left="168" top="30" width="14" height="5" bold="true">کد پستی :</text>
    <text left="143" top="30" width="25" height="5">[frxDBDataset1."COMP_Post"]</text>
    <text left="134" top="30" width="9" height="5" bold="true">شهر :</text>
    <text left="109" top="30" width="25" height="5">[frxDBDataset1."COMP_City"]</text>
    <text left="99" top="30" width="10" height="5" bold="true">آدرس :</text>
    <text left="2" top="30" width="97" height="5">[frxDBDataset1."COMP_Address"]</text>

    <rectangle left="2" top="36" width="274" height="6" lineStyle="dashDot" lineWidth="1.5"/>
    <text left="2" top="35.5" width="274" height="6" font="B Titr" fontSize="13" bold="true" align="center">مشخصات خریدار</text>
    <text left="241" top="43" width="35" height="5" bold="true">نام شخص حقیقی / حقوقی :</text>
    <text left="201" top="43" width="40" height="5">[frxDBDataset1."CUST_Name"]</text>
    <text left="178" top="43" width="21" height="5" bold="true">شماره اقتصادی :</text>
    <text left="148" top="43" width="30" height="5">[frxDBDataset1."CUST_ECO_Code"]</text>
    <text left="123" top="43" width="25" height="5" bold="true">شماره ثبت / ملی :</text>
    <text left="77" top="43" width="46" height="5">[frxDBDataset1."CUST_MeliCode"]</text>
    <text left="52" top="43" width="25" height="5" bold="true">شماره تلفن / نمابر :</text>
    <text left="2" top="43" width="50" height="5">[frxDBDataset1."CUST_Phone1"] - [frxDBDataset1."CUST_Fax"] - [frxDBDataset1."CUST_Phone2"]</text>
    <text left="250" top="48" width="26" height="5" bold="true">نشانی کامل: استان :</text>
    <text left="223.3" top="48" width="27" height="5">[frxDBDataset1."CUST_State"]</text>
    <text left="207.3" top="48" width="16" height="5" bold="true">شهرستان :</text>
    <text left="182" top="48" width="25" height="5">[frxDBDataset1."CUST_City"]</text>
    <text left="168" top="48" width="14" height="5" bold="true">کد پستی :</text>
    <text left="143" top="48" width="25" height="5">[frxDBDataset1."CUST_ZIP"]</text>
    <text left="134" top="48" width="9" height="5" bold="true">شهر :</text>
    <text left="109" top="48" width="25" height="5">[frxDBDataset1."CUST_City"]</text>
    <text left="99" top="48" width="10" height="5" bold="true">آدرس :</text>
    <text left="2" top="48" width="97" height="5">[frxDBDataset1."CUST_Address"]</text>

    <rectangle left="2" top="54" width="274" height="6" lineStyle="dashDot" lineWidth="1.5"/>
    <text left="5" top="53.7" width="269" height="6" font="B Titr" fontSize="13" bold="true" align="center">مشخصات کالا یا خدمات مورد معامله</text>
  </band>

  <band type="columnHeader" name="ColumnHeader1" height="10">
    <text left="268" top="0" width="8" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">ردیف</text>
    <text left="253" top="0" width="15" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">کد کالا</text>
    <text left="173" top="0" width="80" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">شرح</text>
    <text left="154" top="0" width="19" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">تعداد /&#10;مقدار</text>
    <text left="140" top="0" width="14" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">واحد اندازه گیری</text>
    <text left="117" top="0" width="23" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">مبلغ واحد (ريال)</text>
    <text left="94" top="0" width="23" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">مبلغ کل (ريال)</text>
    <text left="71" top="0" width="23" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">مبلغ تخفیف &#10;(ريال)</text>
    <text left="48" top="0" width="23" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">مبلغ کل پس از &#10;تخفیف (ريال)</text>
    <text left="25" top="0" width="23" height="10" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">مبلغ جمع مالیات و &#10;عوارض (ريال)</text>
    <text left="2" top="0" width="23" height="10" fontSize="11" bold="true" align="center" verticalAlign="center" wordWrap="true" frame="all">جمع مبلغ کل و مالیات و عوارض (ريال)</text>
  </band>

  <band type="masterData" name="MasterData1" height="0"/>

  <band type="detailData" name="DetailData1" height="5">
    <text left="268" top="0" width="8" height="5" frame="left right">[frxDBDataset1."Inv_Row"]</text>
    <text left="253" top="0" width="15" height="5" frame="left right">[frxDBDataset1."Inv_ArticleCode"]</text>
    <text left="173" top="0" width="80" height="5" frame="left right">[frxDBDataset1."ARTC_Name"]</text>
    <text left="154" top="0" width="19" height="5" frame="left right" format="%2.3n">[frxDBDataset1."Inv_QTY"]</text>
    <text left="140" top="0" width="14" height="5" frame="left right">[frxDBDataset1."ARTC_Scale"]</text>
    <text left="117" top="0" width="23" height="5" frame="left right" format="%2.3n">[frxDBDataset1."Inv_Fee"]</text>
    <text left="94" top="0" width="23" height="5" frame="left right" format="%2.0n">[(&lt;frxDBDataset1."Inv_Fee"&gt;*&lt;frxDBDataset1."Inv_QTY"&gt;)]</text>
    <text left="71" top="0" width="23" height="5" frame="left right" format="%2.0n">[frxDBDataset1."Inv_Discount"]</text>
    <text left="48" top="0" width="23" height="5" frame="left right" format="%2.0n">[((&lt;frxDBDataset1."Inv_Fee"&gt;*&lt;frxDBDataset1."Inv_QTY"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)]</text>
    <text left="25" top="0" width="23" height="5" frame="left right" format="%2.0n">[(((&lt;frxDBDataset1."Inv_QTY"&gt;*&lt;frxDBDataset1."Inv_Fee"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)*&lt;frxDBDataset1."ILST_TaxPrecent"&gt;/100)]</text>
    <text left="2" top="0" width="23" height="5" frame="left right" format="%2.0n">[(((&lt;frxDBDataset1."Inv_Fee"&gt;*&lt;frxDBDataset1."Inv_QTY"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)+(((&lt;frxDBDataset1."Inv_QTY"&gt;*&lt;frxDBDataset1."Inv_Fee"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)*&lt;frxDBDataset1."ILST_TaxPrecent"&gt;/100))]</text>
  </band>

  <band type="detailFooter" name="Footer1" height="41">
    <line left="1.9" top="0" width="274.2" height="0"/>
    <text name="txtCredit" left="240" top="0" width="36" height="5" bold="true" frame="all"></text>
    <text left="165" top="0" width="75" height="5" verticalAlign="center" frame="all">[frxDBDataset1."ILST_Credit"]</text>
    <text left="117" top="0" width="48" height="5" bold="true" align="center" background="#c0c0c0" frame="all">جـــمــــع کــــــــل</text>
    <text left="94" top="0" width="23" height="5" background="#c0c0c0" frame="all" format="%2.0n">[(Sum((&lt;frxDBDataset1."Inv_Fee"&gt;*&lt;frxDBDataset1."Inv_QTY"&gt;)))]</text>
    <text left="71" top="0" width="23" height="5" background="#c0c0c0" frame="all" format="%2.0n">[SUM(&lt;frxDBDataset1."Inv_Discount"&gt;,DetailData1)]</text>
    <text left="48" top="0" width="23" height="5" background="#c0c0c0" frame="all" format="%2.0n">[(Sum(((&lt;frxDBDataset1."Inv_Fee"&gt;*&lt;frxDBDataset1."Inv_QTY"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)))]</text>
    <text left="25" top="0" width="23" height="5" background="#c0c0c0" frame="all" format="%2.0n">[(Sum((((&lt;frxDBDataset1."Inv_QTY"&gt;*&lt;frxDBDataset1."Inv_Fee"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)*&lt;frxDBDataset1."ILST_TaxPrecent"&gt;/100)))]</text>
    <text left="2" top="0" width="23" height="5" background="#c0c0c0" frame="all" format="%2.0n">[(Sum(((&lt;frxDBDataset1."Inv_Fee"&gt;*&lt;frxDBDataset1."Inv_QTY"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)+(((&lt;frxDBDataset1."Inv_QTY"&gt;*&lt;frxDBDataset1."Inv_Fee"&gt;)-&lt;frxDBDataset1."Inv_Discount"&gt;)*&lt;frxDBDataset1."ILST_TaxPrecent"&gt;/100)))]</text>

    <text left="247" top="5" width="29" height="6" bold="true" frame="right top bottom">شرایط و نحوه فروش :</text>
    <text left="238" top="5" width="9" height="6" bold="true" frame="top bottom">نقدی :</text>
    <ellipse left="233" top="6.3" width="4" height="4"/>
    <checkbox name="CheckBox1" left="232" top="5" width="6" height="6"/>
    <text left="218" top="5" width="14" height="6" bold="true" align="left" frame="top bottom">غیر نقدی :</text>
    <ellipse left="212.7" top="6.3" width="4" height="4"/>
    <checkbox name="CheckBox2" left="212" top="5" width="6" height="6"/>
    <text left="130" top="5" width="35" height="6" bold="true" verticalAlign="center" frame="all">مبلغ قابل پرداخت بحروف :</text>
    <text name="PriceText" left="2" top="5" width="128" height="6" verticalAlign="center" frame="all"></text>

    <text left="261" top="11" width="15" height="12.5" bold="true" frame="right top bottom">توضیحات :</text>
    <text left="2" top="11" width="259" height="12.5" wordWrap="true" frame="left top bottom">[frxDBDataset1."ILST_Comment"]</text>
    <text left="139.5" top="23.5" width="136.5" height="12.5" bold="true" frame="all">مهر و امضای خریدار :</text>
    <text left="2" top="23.5" width="137.5" height="12.5" bold="true" frame="all">مهر و امضای فروشنده :</text>
    <text left="2" top="36" width="274" height="5">[frxDBDataset1."COMP_Description"]</text>
  </band>
</report>
)xml";

} // namespace

QByteArray defaultTemplateXml()
{
    return QByteArray(invoiceTemplate);
}

std::optional<ReportTemplate> loadInvoiceTemplate(const QString &appDir, TemplateError *error)
{
    const QString path = QDir(appDir).filePath(InvoiceTemplateFileName);
    TemplateReader reader;
    if (!QFileInfo::exists(path)) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(defaultTemplateXml());
            file.commit();
        }
        std::optional<ReportTemplate> shipped = reader.read(defaultTemplateXml(), path);
        if (!shipped && error)
            *error = reader.error();
        return shipped;
    }
    std::optional<ReportTemplate> layout = reader.readFile(path);
    if (!layout && error)
        *error = reader.error();
    return layout;
}

} // namespace sarvek::report
