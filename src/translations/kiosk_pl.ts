<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>StopText</name>
    <message>
        <source>This item is past its use-by date. Please hand it to a member of staff.</source>
        <translation>Upłynął termin przydatności tego produktu. Przekaż go pracownikowi sklepu.</translation>
    </message>
    <message>
        <source>This item is past its best-before date. Please hand it to a member of staff.</source>
        <translation>Upłynęła data minimalnej trwałości tego produktu. Przekaż go pracownikowi sklepu.</translation>
    </message>
    <message>
        <source>This item cannot be sold. Please hand it to a member of staff.</source>
        <translation>Tego produktu nie można sprzedać. Przekaż go pracownikowi sklepu.</translation>
    </message>
</context>
<context>
    <name>TDayEnd</name>
    <message>
        <source>Database Maintenance in progress</source>
        <translation>Trwa konserwacja bazy danych</translation>
    </message>
</context>
<context>
    <name>TFmMain</name>
    <message>
        <source>&amp;Hear Receipt</source>
        <translation>&amp;Odsłuchaj paragon</translation>
    </message>
</context>
<context>
    <name>TKioskInShop</name>
    <message>
        <source>A member of staff is on the way</source>
        <translation>Pracownik sklepu już idzie</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Tak</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nie</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>TPaymentResult</name>
    <message>
        <source>Checking Payment</source>
        <translation>Sprawdzanie płatności</translation>
    </message>
    <message>
        <source>We are checking your payment. Please wait.</source>
        <translation>Sprawdzamy płatność. Proszę czekać.</translation>
    </message>
    <message>
        <source>Payment Success</source>
        <translation>Płatność udana</translation>
    </message>
    <message>
        <source>Thank you for your purchase</source>
        <translation>Dziękujemy za zakupy</translation>
    </message>
    <message>
        <source>Part Payment</source>
        <translation>Zapłacono część</translation>
    </message>
    <message>
        <source>Your card was charged %1. %2 is still to pay.</source>
        <translation>Z karty pobrano %1. Pozostało do zapłaty: %2.</translation>
    </message>
    <message>
        <source>%1 is still to pay.</source>
        <translation>Pozostało do zapłaty: %1.</translation>
    </message>
    <message>
        <source>Could not connect to pay terminal</source>
        <translation>Brak połączenia z terminalem płatniczym</translation>
    </message>
    <message>
        <source>Invalid Card Detected</source>
        <translation>Wykryto nieprawidłową kartę</translation>
    </message>
    <message>
        <source>Card Not Authorised</source>
        <translation>Brak autoryzacji karty</translation>
    </message>
    <message>
        <source>Card Declined</source>
        <translation>Karta odrzucona</translation>
    </message>
    <message>
        <source>Transaction Cancelled</source>
        <translation>Transakcja anulowana</translation>
    </message>
    <message>
        <source>Card is Invalid</source>
        <translation>Karta jest nieważna</translation>
    </message>
    <message>
        <source>Unknwon Card Issue</source>
        <translation>Nieznany problem z kartą</translation>
    </message>
    <message>
        <source>Thank you for your purchase<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Do you wish to print a receipt?</source>
        <translation>Dziękujemy za zakupy<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Czy wydrukować paragon?</translation>
    </message>
    <message>
        <source>Sorry, we could not complete your payment. Please ask a member of staff.</source>
        <translation>Niestety nie udało się dokończyć płatności. Poproś pracownika sklepu o pomoc.</translation>
    </message>
    <message>
        <source>Payment terminal unavailable</source>
        <translation>Terminal płatniczy niedostępny</translation>
    </message>
    <message>
        <source>Card payments unavailable</source>
        <translation>Płatności kartą niedostępne</translation>
    </message>
</context>
<context>
    <name>TPinPadSimulator</name>
    <message>
        <source>Card inserted</source>
        <translation>Karta włożona</translation>
    </message>
    <message>
        <source>Enter your PIN</source>
        <translation>Wpisz PIN</translation>
    </message>
    <message>
        <source>PIN OK</source>
        <translation>PIN OK</translation>
    </message>
    <message>
        <source>Authorising, please wait</source>
        <translation>Autoryzacja, proszę czekać</translation>
    </message>
    <message>
        <source>Please remove your card</source>
        <translation>Wyjmij kartę</translation>
    </message>
    <message>
        <source>Present card</source>
        <translation>Użyj karty</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Brak terminala</translation>
    </message>
    <message>
        <source>TOTAL %1</source>
        <translation>SUMA %1</translation>
    </message>
    <message>
        <source>APPROVED</source>
        <translation>ZAAKCEPTOWANO</translation>
    </message>
    <message>
        <source>NOT APPROVED</source>
        <translation>ODRZUCONO</translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation>ANULOWANO</translation>
    </message>
</context>
<context>
    <name>TPinPadWindow</name>
    <message>
        <source>Virtual PIN pad</source>
        <translation>Wirtualny PIN-pad</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Zatwierdź</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Odrzuć</translation>
    </message>
    <message>
        <source>Remove card</source>
        <translation>Wyjmij kartę</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Brak terminala</translation>
    </message>
</context>
<context>
    <name>TPrinterState</name>
    <message>
        <source>The receipt printer is out of paper. Please ask a member of staff for your receipt.</source>
        <translation>W drukarce paragonów skończył się papier. Poproś pracownika sklepu o paragon.</translation>
    </message>
    <message>
        <source>The receipt printer cannot print (%1). Please ask a member of staff for your receipt.</source>
        <translation>Drukarka paragonów nie może drukować (%1). Poproś pracownika sklepu o paragon.</translation>
    </message>
</context>
<context>
    <name>TReceipt</name>
    <message>
        <source>TOTAL</source>
        <translation>SUMA</translation>
    </message>
    <message>
        <source>Paid By Card</source>
        <translation>Zapłacono kartą</translation>
    </message>
    <message>
        <source>Thank you for calling</source>
        <translation>Dziękujemy za wizytę</translation>
    </message>
    <message>
        <source>CARD PAYMENT - CUSTOMER COPY</source>
        <translation>PŁATNOŚĆ KARTĄ - KOPIA KLIENTA</translation>
    </message>
    <message>
        <source>SUB-TOTAL</source>
        <translation>SUMA CZĘŚCIOWA</translation>
    </message>
    <message>
        <source>PROMOTIONAL DISCOUNTS</source>
        <translation>RABATY PROMOCYJNE</translation>
    </message>
    <message>
        <source>VAT No. %1</source>
        <translation>Nr VAT %1</translation>
    </message>
    <message>
        <source>Transaction No. %1</source>
        <translation>Nr transakcji %1</translation>
    </message>
    <message>
        <source>Your receipt</source>
        <translation>Twój paragon</translation>
    </message>
    <message>
        <source> at </source>
        <translation> po </translation>
    </message>
    <message>
        <source>Total %1</source>
        <translation>Suma %1</translation>
    </message>
    <message>
        <source>Paid by card %1</source>
        <translation>Zapłacono kartą %1</translation>
    </message>
</context>
<context>
    <name>TSaleOnScreen</name>
    <message>
        <source>%1, quantity %2, %3.</source>
        <translation>%1, ilość %2, %3.</translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n item.</source>
        <translation>
            <numerusform>Razem %1, %n produkt.</numerusform>
            <numerusform>Razem %1, %n produkty.</numerusform>
            <numerusform>Razem %1, %n produktów.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n items.</source>
        <translation>
            <numerusform>Razem %1, %n produkt.</numerusform>
            <numerusform>Razem %1, %n produkty.</numerusform>
            <numerusform>Razem %1, %n produktów.</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount due %1.</source>
        <translation>Do zapłaty %1.</translation>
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
        <translation>lista</translation>
    </message>
    <message>
        <source>button</source>
        <translation>przycisk</translation>
    </message>
    <message>
        <source>Speech on. Tab and the arrow keys move between the keys, Enter chooses, Escape goes back. F4 repeats, F5 pauses, F1 calls for assistance.</source>
        <translation>Lektor włączony. Tab i strzałki przechodzą między przyciskami, Enter wybiera, Escape cofa. F4 powtarza, F5 wstrzymuje, F1 wzywa pomoc.</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>niedostępny</translation>
    </message>
    <message>
        <source>selected</source>
        <translation>wybrany</translation>
    </message>
    <message>
        <source>Buttons: %1</source>
        <translation>Przyciski: %1</translation>
    </message>
</context>
<context>
    <name>TfmCCPayment</name>
    <message>
        <source>Please follow the instructions on the PIN pad</source>
        <translation>Postępuj zgodnie z instrukcjami na terminalu</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Pomoc</translation>
    </message>
</context>
<context>
    <name>TfmGetQuantity</name>
    <message>
        <source>How many do you have?</source>
        <translation>Ile masz sztuk?</translation>
    </message>
    <message>
        <source>Please enter a number up to %1</source>
        <translation>Wpisz liczbę do %1</translation>
    </message>
    <message>
        <source>Quantity Needed</source>
        <translation>Podaj ilość</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Quantity %1</source>
        <translation>Ilość %1</translation>
    </message>
</context>
<context>
    <name>TfmInfoBox</name>
    <message>
        <source>Please wait for Assistance</source>
        <translation>Poczekaj na pomoc</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Controlled Product</source>
        <translation>Produkt z limitem</translation>
    </message>
    <message>
        <source>Only %1 product(s) allowed per sale<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Limit tego produktu na jeden zakup: %1<byte value="xd"/>
<byte value="xd"/>
Odłóż produkt na bok i skanuj dalej</translation>
    </message>
    <message>
        <source>Time Restricted Product</source>
        <translation>Sprzedaż ograniczona czasowo</translation>
    </message>
    <message>
        <source>This product cannot be sold at this time<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Tego produktu nie można teraz sprzedać<byte value="xd"/>
<byte value="xd"/>
Odłóż produkt na bok i skanuj dalej</translation>
    </message>
    <message>
        <source>Item Stopped</source>
        <translation>Produkt wstrzymany</translation>
    </message>
    <message>
        <source>Over %1&apos;s only</source>
        <translation>Tylko od %1 lat</translation>
    </message>
    <message>
        <source>Please wait, help is coming</source>
        <translation>Poczekaj, pomoc już idzie</translation>
    </message>
    <message>
        <source>Help is on its way</source>
        <translation>Pomoc jest w drodze</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
</context>
<context>
    <name>TfmLanguage</name>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>TfraBottomBar</name>
    <message>
        <source>Assistance</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>Lektor</translation>
    </message>
    <message>
        <source>Large Text</source>
        <translation>Duży tekst</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Top-Ups</source>
        <translation>Doładuj</translation>
    </message>
</context>
<context>
    <name>TfraDefault</name>
    <message>
        <source>Scan a product or use the buttons below</source>
        <translation>Zeskanuj produkt lub użyj przycisków</translation>
    </message>
    <message>
        <source>Barcode Not Found</source>
        <translation>Nieznany kod kreskowy</translation>
    </message>
</context>
<context>
    <name>TfraKeyboard</name>
    <message>
        <source>Space</source>
        <translation>Spacja</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Usuń</translation>
    </message>
</context>
<context>
    <name>TfraPayment</name>
    <message>
        <source>Choose how to pay</source>
        <translation>Wybierz sposób płatności</translation>
    </message>
    <message>
        <source>Select Method of Payment</source>
        <translation>Wybierz sposób płatności</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Gotówka</translation>
    </message>
    <message>
        <source>Chip &amp;&amp; Pin</source>
        <translation>Karta i PIN</translation>
    </message>
    <message>
        <source>Cancel
Payment</source>
        <translation>Anuluj
płatność</translation>
    </message>
</context>
<context>
    <name>TfraSearch</name>
    <message>
        <source>Find a product: choose a group and then a product, or type the product&apos;s name</source>
        <translation>Znajdź produkt: wybierz grupę, a potem produkt, lub wpisz nazwę produktu</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Wyniki wyszukiwania</translation>
    </message>
    <message>
        <source>Search text</source>
        <translation>Szukany tekst</translation>
    </message>
</context>
<context>
    <name>TfraTopup</name>
    <message>
        <source>Mobile top-ups: choose your network</source>
        <translation>Doładowania telefonu: wybierz sieć</translation>
    </message>
    <message>
        <source>Cancel
Top-Up</source>
        <translation>Anuluj
doładowanie</translation>
    </message>
    <message>
        <source>Please confirm that the details below are correct</source>
        <translation>Potwierdź, że poniższe dane są poprawne</translation>
    </message>
    <message>
        <source>Provider:</source>
        <translation>Operator:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Kwota:</translation>
    </message>
    <message>
        <source>Confirm top-up</source>
        <translation>Potwierdź doładowanie</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Wstecz</translation>
    </message>
    <message>
        <source>   Select Top-Up Provider</source>
        <translation>   Wybierz operatora</translation>
    </message>
    <message>
        <source>   Select Denomination</source>
        <translation>   Wybierz kwotę</translation>
    </message>
    <message>
        <source>   Confirm Voucher</source>
        <translation>   Potwierdź doładowanie</translation>
    </message>
    <message>
        <source>Sorry, this top-up is not available</source>
        <translation>Niestety to doładowanie jest niedostępne</translation>
    </message>
</context>
<context>
    <name>TfraTransaction</name>
    <message>
        <source>Your shopping</source>
        <translation>Twoje zakupy</translation>
    </message>
    <message>
        <source>Sub-Total</source>
        <translation>Razem</translation>
    </message>
    <message>
        <source>DUE %1</source>
        <translation>ZAPŁAĆ %1</translation>
    </message>
    <message>
        <source>Finish &amp;&amp; Pay</source>
        <translation>Zakończ i zapłać</translation>
    </message>
</context>
</TS>
