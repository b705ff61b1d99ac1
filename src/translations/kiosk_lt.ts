<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="lt">
<context>
    <name>StopText</name>
    <message>
        <source>This item is past its use-by date. Please hand it to a member of staff.</source>
        <translation>Šios prekės tinkamumo vartoti terminas pasibaigęs. Perduokite ją darbuotojui.</translation>
    </message>
    <message>
        <source>This item is past its best-before date. Please hand it to a member of staff.</source>
        <translation>Šios prekės data „geriausias iki“ jau praėjo. Perduokite ją darbuotojui.</translation>
    </message>
    <message>
        <source>This item cannot be sold. Please hand it to a member of staff.</source>
        <translation>Šios prekės parduoti negalima. Perduokite ją darbuotojui.</translation>
    </message>
</context>
<context>
    <name>TDayEnd</name>
    <message>
        <source>Database Maintenance in progress</source>
        <translation>Vyksta duomenų bazės priežiūra</translation>
    </message>
</context>
<context>
    <name>TFmMain</name>
    <message>
        <source>&amp;Hear Receipt</source>
        <translation>&amp;Išklausyti čekį</translation>
    </message>
</context>
<context>
    <name>TKioskInShop</name>
    <message>
        <source>A member of staff is on the way</source>
        <translation>Darbuotojas jau ateina</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Taip</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Ne</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Gerai</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Atšaukti</translation>
    </message>
</context>
<context>
    <name>TPaymentResult</name>
    <message>
        <source>Checking Payment</source>
        <translation>Tikrinamas mokėjimas</translation>
    </message>
    <message>
        <source>We are checking your payment. Please wait.</source>
        <translation>Tikriname jūsų mokėjimą. Palaukite.</translation>
    </message>
    <message>
        <source>Payment Success</source>
        <translation>Mokėjimas sėkmingas</translation>
    </message>
    <message>
        <source>Thank you for your purchase</source>
        <translation>Dėkojame, kad pirkote</translation>
    </message>
    <message>
        <source>Part Payment</source>
        <translation>Dalis sumokėta</translation>
    </message>
    <message>
        <source>Your card was charged %1. %2 is still to pay.</source>
        <translation>Iš kortelės nuskaičiuota %1. Dar liko sumokėti %2.</translation>
    </message>
    <message>
        <source>%1 is still to pay.</source>
        <translation>Dar liko sumokėti %1.</translation>
    </message>
    <message>
        <source>Could not connect to pay terminal</source>
        <translation>Nepavyko susisiekti su terminalu</translation>
    </message>
    <message>
        <source>Invalid Card Detected</source>
        <translation>Netinkama kortelė</translation>
    </message>
    <message>
        <source>Card Not Authorised</source>
        <translation>Kortelė nepatvirtinta</translation>
    </message>
    <message>
        <source>Card Declined</source>
        <translation>Kortelė atmesta</translation>
    </message>
    <message>
        <source>Transaction Cancelled</source>
        <translation>Operacija atšaukta</translation>
    </message>
    <message>
        <source>Card is Invalid</source>
        <translation>Kortelė negalioja</translation>
    </message>
    <message>
        <source>Unknwon Card Issue</source>
        <translation>Nežinoma kortelės klaida</translation>
    </message>
    <message>
        <source>Thank you for your purchase<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Do you wish to print a receipt?</source>
        <translation>Dėkojame, kad pirkote<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Ar norite atspausdinti čekį?</translation>
    </message>
    <message>
        <source>Sorry, we could not complete your payment. Please ask a member of staff.</source>
        <translation>Atsiprašome, mokėjimo atlikti nepavyko. Kreipkitės į darbuotoją.</translation>
    </message>
    <message>
        <source>Payment terminal unavailable</source>
        <translation>Mokėjimo terminalas nepasiekiamas</translation>
    </message>
    <message>
        <source>Card payments unavailable</source>
        <translation>Mokėti kortele negalima</translation>
    </message>
</context>
<context>
    <name>TPinPadSimulator</name>
    <message>
        <source>Card inserted</source>
        <translation>Kortelė įdėta</translation>
    </message>
    <message>
        <source>Enter your PIN</source>
        <translation>Įveskite PIN kodą</translation>
    </message>
    <message>
        <source>PIN OK</source>
        <translation>PIN teisingas</translation>
    </message>
    <message>
        <source>Authorising, please wait</source>
        <translation>Tvirtinama, palaukite</translation>
    </message>
    <message>
        <source>Please remove your card</source>
        <translation>Išimkite kortelę</translation>
    </message>
    <message>
        <source>Present card</source>
        <translation>Pateikite kortelę</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Nėra terminalo</translation>
    </message>
    <message>
        <source>TOTAL %1</source>
        <translation>SUMA %1</translation>
    </message>
    <message>
        <source>APPROVED</source>
        <translation>PATVIRTINTA</translation>
    </message>
    <message>
        <source>NOT APPROVED</source>
        <translation>NEPATVIRTINTA</translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation>ATŠAUKTA</translation>
    </message>
</context>
<context>
    <name>TPinPadWindow</name>
    <message>
        <source>Virtual PIN pad</source>
        <translation>Virtualus terminalas</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Priimti</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Atmesti</translation>
    </message>
    <message>
        <source>Remove card</source>
        <translation>Išimti kortelę</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Nėra terminalo</translation>
    </message>
</context>
<context>
    <name>TPrinterState</name>
    <message>
        <source>The receipt printer is out of paper. Please ask a member of staff for your receipt.</source>
        <translation>Čekių spausdintuve baigėsi popierius. Čekio paprašykite darbuotojo.</translation>
    </message>
    <message>
        <source>The receipt printer cannot print (%1). Please ask a member of staff for your receipt.</source>
        <translation>Čekių spausdintuvas negali spausdinti (%1). Čekio paprašykite darbuotojo.</translation>
    </message>
</context>
<context>
    <name>TReceipt</name>
    <message>
        <source>TOTAL</source>
        <translation>IŠ VISO</translation>
    </message>
    <message>
        <source>Paid By Card</source>
        <translation>Sumokėta kortele</translation>
    </message>
    <message>
        <source>Thank you for calling</source>
        <translation>Ačiū, kad užsukote</translation>
    </message>
    <message>
        <source>CARD PAYMENT - CUSTOMER COPY</source>
        <translation>MOKĖJIMAS KORTELE - PIRKĖJO KOPIJA</translation>
    </message>
    <message>
        <source>SUB-TOTAL</source>
        <translation>TARPINĖ SUMA</translation>
    </message>
    <message>
        <source>PROMOTIONAL DISCOUNTS</source>
        <translation>AKCIJŲ NUOLAIDOS</translation>
    </message>
    <message>
        <source>VAT No. %1</source>
        <translation>PVM kodas %1</translation>
    </message>
    <message>
        <source>Transaction No. %1</source>
        <translation>Operacijos Nr. %1</translation>
    </message>
    <message>
        <source>Your receipt</source>
        <translation>Jūsų čekis</translation>
    </message>
    <message>
        <source> at </source>
        <translation> po </translation>
    </message>
    <message>
        <source>Total %1</source>
        <translation>Iš viso %1</translation>
    </message>
    <message>
        <source>Paid by card %1</source>
        <translation>Sumokėta kortele %1</translation>
    </message>
</context>
<context>
    <name>TSaleOnScreen</name>
    <message>
        <source>%1, quantity %2, %3.</source>
        <translation>%1, kiekis %2, %3.</translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n item.</source>
        <translation>
            <numerusform>Tarpinė suma %1, %n prekė.</numerusform>
            <numerusform>Tarpinė suma %1, %n prekės.</numerusform>
            <numerusform>Tarpinė suma %1, %n prekių.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n items.</source>
        <translation>
            <numerusform>Tarpinė suma %1, %n prekė.</numerusform>
            <numerusform>Tarpinė suma %1, %n prekės.</numerusform>
            <numerusform>Tarpinė suma %1, %n prekių.</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount due %1.</source>
        <translation>Mokėtina suma %1.</translation>
    </message>
</context>
<context>
    <name>TScannedProduct</name>
    <message>
        <source>%1 @ %2 each</source>
        <translation>%1 po %2</translation>
    </message>
    <message>
        <source>%1 kg @ %2/kg</source>
        <translation>%1 kg po %2/kg</translation>
    </message>
</context>
<context>
    <name>TScreenSpeech</name>
    <message>
        <source>list</source>
        <translation>sąrašas</translation>
    </message>
    <message>
        <source>button</source>
        <translation>mygtukas</translation>
    </message>
    <message>
        <source>Speech on. Tab and the arrow keys move between the keys, Enter chooses, Escape goes back. F4 repeats, F5 pauses, F1 calls for assistance.</source>
        <translation>Įgarsinimas įjungtas. Tab ir rodyklių klavišais pereinama tarp mygtukų, Enter pasirenka, Escape grįžta atgal. F4 kartoja, F5 pristabdo, F1 iškviečia pagalbą.</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>neaktyvus</translation>
    </message>
    <message>
        <source>selected</source>
        <translation>pasirinktas</translation>
    </message>
    <message>
        <source>Buttons: %1</source>
        <translation>Mygtukai: %1</translation>
    </message>
</context>
<context>
    <name>TfmCCPayment</name>
    <message>
        <source>Please follow the instructions on the PIN pad</source>
        <translation>Vykdykite nurodymus mokėjimo terminale</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Pagalba</translation>
    </message>
</context>
<context>
    <name>TfmGetQuantity</name>
    <message>
        <source>How many do you have?</source>
        <translation>Kiek vienetų turite?</translation>
    </message>
    <message>
        <source>Please enter a number up to %1</source>
        <translation>Įveskite skaičių iki %1</translation>
    </message>
    <message>
        <source>Quantity Needed</source>
        <translation>Nurodykite kiekį</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Gerai</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Atšaukti</translation>
    </message>
    <message>
        <source>Quantity %1</source>
        <translation>Kiekis %1</translation>
    </message>
</context>
<context>
    <name>TfmInfoBox</name>
    <message>
        <source>Please wait for Assistance</source>
        <translation>Palaukite pagalbos</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Gerai</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ne</translation>
    </message>
    <message>
        <source>Controlled Product</source>
        <translation>Ribojama prekė</translation>
    </message>
    <message>
        <source>Only %1 product(s) allowed per sale<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Didžiausias leidžiamas kiekis per pirkimą: %1<byte value="xd"/>
<byte value="xd"/>
Atidėkite prekę ir tęskite nuskaitymą</translation>
    </message>
    <message>
        <source>Time Restricted Product</source>
        <translation>Prekė ribojama pagal laiką</translation>
    </message>
    <message>
        <source>This product cannot be sold at this time<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Šios prekės šiuo metu parduoti negalima<byte value="xd"/>
<byte value="xd"/>
Atidėkite prekę ir tęskite nuskaitymą</translation>
    </message>
    <message>
        <source>Item Stopped</source>
        <translation>Prekė blokuota</translation>
    </message>
    <message>
        <source>Over %1&apos;s only</source>
        <translation>Tik nuo %1 metų</translation>
    </message>
    <message>
        <source>Please wait, help is coming</source>
        <translation>Palaukite, pagalba jau ateina</translation>
    </message>
    <message>
        <source>Help is on its way</source>
        <translation>Pagalba jau ateina</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Pagalba</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Taip</translation>
    </message>
</context>
<context>
    <name>TfmLanguage</name>
    <message>
        <source>Language</source>
        <translation>Kalba</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Atšaukti</translation>
    </message>
</context>
<context>
    <name>TfraBottomBar</name>
    <message>
        <source>Assistance</source>
        <translation>Pagalba</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>Įgarsinti</translation>
    </message>
    <message>
        <source>Large Text</source>
        <translation>Padidinti</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Ieškoti</translation>
    </message>
    <message>
        <source>Top-Ups</source>
        <translation>Papildyti</translation>
    </message>
</context>
<context>
    <name>TfraDefault</name>
    <message>
        <source>Scan a product or use the buttons below</source>
        <translation>Nuskaitykite prekę ar spauskite mygtuką</translation>
    </message>
    <message>
        <source>Barcode Not Found</source>
        <translation>Prekės kodas nerastas</translation>
    </message>
</context>
<context>
    <name>TfraKeyboard</name>
    <message>
        <source>Space</source>
        <translation>Tarpas</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Išvalyti</translation>
    </message>
</context>
<context>
    <name>TfraPayment</name>
    <message>
        <source>Choose how to pay</source>
        <translation>Pasirinkite, kaip mokėsite</translation>
    </message>
    <message>
        <source>Select Method of Payment</source>
        <translation>Pasirinkite mokėjimo būdą</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Grynaisiais</translation>
    </message>
    <message>
        <source>Chip &amp;&amp; Pin</source>
        <translation>Kortele</translation>
    </message>
    <message>
        <source>Cancel
Payment</source>
        <translation>Atšaukti
mokėjimą</translation>
    </message>
</context>
<context>
    <name>TfraSearch</name>
    <message>
        <source>Find a product: choose a group and then a product, or type the product&apos;s name</source>
        <translation>Prekės paieška: pasirinkite grupę, tada prekę, arba įveskite prekės pavadinimą</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Paieškos rezultatai</translation>
    </message>
    <message>
        <source>Search text</source>
        <translation>Paieškos tekstas</translation>
    </message>
</context>
<context>
    <name>TfraTopup</name>
    <message>
        <source>Mobile top-ups: choose your network</source>
        <translation>Telefono papildymas: pasirinkite operatorių</translation>
    </message>
    <message>
        <source>Cancel
Top-Up</source>
        <translation>Atšaukti
papildymą</translation>
    </message>
    <message>
        <source>Please confirm that the details below are correct</source>
        <translation>Patvirtinkite, kad toliau pateikti duomenys teisingi</translation>
    </message>
    <message>
        <source>Provider:</source>
        <translation>Operatorius:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Suma:</translation>
    </message>
    <message>
        <source>Confirm top-up</source>
        <translation>Patvirtinti papildymą</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atgal</translation>
    </message>
    <message>
        <source>   Select Top-Up Provider</source>
        <translation>   Pasirinkite operatorių</translation>
    </message>
    <message>
        <source>   Select Denomination</source>
        <translation>   Pasirinkite sumą</translation>
    </message>
    <message>
        <source>   Confirm Voucher</source>
        <translation>   Patvirtinkite kuponą</translation>
    </message>
    <message>
        <source>Sorry, this top-up is not available</source>
        <translation>Atsiprašome, šis papildymas negalimas</translation>
    </message>
</context>
<context>
    <name>TfraTransaction</name>
    <message>
        <source>Your shopping</source>
        <translation>Jūsų pirkiniai</translation>
    </message>
    <message>
        <source>Sub-Total</source>
        <translation>Tarpinė suma</translation>
    </message>
    <message>
        <source>DUE %1</source>
        <translation>MOKĖTI %1</translation>
    </message>
    <message>
        <source>Finish &amp;&amp; Pay</source>
        <translation>Baigti ir mokėti</translation>
    </message>
</context>
</TS>
