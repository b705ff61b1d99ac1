<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>StopText</name>
    <message>
        <source>This item is past its use-by date. Please hand it to a member of staff.</source>
        <translation>Este artículo ha caducado. Entréguelo a un empleado, por favor.</translation>
    </message>
    <message>
        <source>This item is past its best-before date. Please hand it to a member of staff.</source>
        <translation>Este artículo ha superado su fecha de consumo preferente. Entréguelo a un empleado, por favor.</translation>
    </message>
    <message>
        <source>This item cannot be sold. Please hand it to a member of staff.</source>
        <translation>Este artículo no se puede vender. Entréguelo a un empleado, por favor.</translation>
    </message>
</context>
<context>
    <name>TDayEnd</name>
    <message>
        <source>Database Maintenance in progress</source>
        <translation>Mantenimiento de la base de datos en curso</translation>
    </message>
</context>
<context>
    <name>TFmMain</name>
    <message>
        <source>&amp;Hear Receipt</source>
        <translation>&amp;Escuchar recibo</translation>
    </message>
</context>
<context>
    <name>TKioskInShop</name>
    <message>
        <source>A member of staff is on the way</source>
        <translation>Un empleado viene en camino</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TPaymentResult</name>
    <message>
        <source>Checking Payment</source>
        <translation>Comprobando el pago</translation>
    </message>
    <message>
        <source>We are checking your payment. Please wait.</source>
        <translation>Estamos comprobando su pago. Espere, por favor.</translation>
    </message>
    <message>
        <source>Payment Success</source>
        <translation>Pago realizado</translation>
    </message>
    <message>
        <source>Thank you for your purchase</source>
        <translation>Gracias por su compra</translation>
    </message>
    <message>
        <source>Part Payment</source>
        <translation>Pago parcial</translation>
    </message>
    <message>
        <source>Your card was charged %1. %2 is still to pay.</source>
        <translation>Se han cargado %1 en su tarjeta. Quedan %2 por pagar.</translation>
    </message>
    <message>
        <source>%1 is still to pay.</source>
        <translation>Quedan %1 por pagar.</translation>
    </message>
    <message>
        <source>Could not connect to pay terminal</source>
        <translation>No se pudo conectar con el terminal de pago</translation>
    </message>
    <message>
        <source>Invalid Card Detected</source>
        <translation>Tarjeta no válida</translation>
    </message>
    <message>
        <source>Card Not Authorised</source>
        <translation>Tarjeta no autorizada</translation>
    </message>
    <message>
        <source>Card Declined</source>
        <translation>Tarjeta rechazada</translation>
    </message>
    <message>
        <source>Transaction Cancelled</source>
        <translation>Operación cancelada</translation>
    </message>
    <message>
        <source>Card is Invalid</source>
        <translation>La tarjeta no es válida</translation>
    </message>
    <message>
        <source>Unknwon Card Issue</source>
        <translation>Problema desconocido con la tarjeta</translation>
    </message>
    <message>
        <source>Thank you for your purchase<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
Do you wish to print a receipt?</source>
        <translation>Gracias por su compra<byte value="xd"/>
<byte value="xd"/>
<byte value="xd"/>
¿Desea imprimir un recibo?</translation>
    </message>
    <message>
        <source>Sorry, we could not complete your payment. Please ask a member of staff.</source>
        <translation>Lo sentimos, no pudimos completar su pago. Pida ayuda a un empleado, por favor.</translation>
    </message>
    <message>
        <source>Payment terminal unavailable</source>
        <translation>Terminal de pago no disponible</translation>
    </message>
    <message>
        <source>Card payments unavailable</source>
        <translation>Pago con tarjeta no disponible</translation>
    </message>
</context>
<context>
    <name>TPinPadSimulator</name>
    <message>
        <source>Card inserted</source>
        <translation>Tarjeta insertada</translation>
    </message>
    <message>
        <source>Enter your PIN</source>
        <translation>Introduzca su PIN</translation>
    </message>
    <message>
        <source>PIN OK</source>
        <translation>PIN correcto</translation>
    </message>
    <message>
        <source>Authorising, please wait</source>
        <translation>Autorizando, espere</translation>
    </message>
    <message>
        <source>Please remove your card</source>
        <translation>Retire su tarjeta, por favor</translation>
    </message>
    <message>
        <source>Present card</source>
        <translation>Presente su tarjeta</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Sin terminal</translation>
    </message>
    <message>
        <source>TOTAL %1</source>
        <translation>TOTAL %1</translation>
    </message>
    <message>
        <source>APPROVED</source>
        <translation>APROBADO</translation>
    </message>
    <message>
        <source>NOT APPROVED</source>
        <translation>NO APROBADO</translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation>CANCELADO</translation>
    </message>
</context>
<context>
    <name>TPinPadWindow</name>
    <message>
        <source>Virtual PIN pad</source>
        <translation>Teclado PIN virtual</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>Aprobar</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Rechazar</translation>
    </message>
    <message>
        <source>Remove card</source>
        <translation>Retirar tarjeta</translation>
    </message>
    <message>
        <source>No terminal</source>
        <translation>Sin terminal</translation>
    </message>
</context>
<context>
    <name>TPrinterState</name>
    <message>
        <source>The receipt printer is out of paper. Please ask a member of staff for your receipt.</source>
        <translation>La impresora de recibos no tiene papel. Pida su recibo a un empleado, por favor.</translation>
    </message>
    <message>
        <source>The receipt printer cannot print (%1). Please ask a member of staff for your receipt.</source>
        <translation>La impresora de recibos no puede imprimir (%1). Pida su recibo a un empleado, por favor.</translation>
    </message>
</context>
<context>
    <name>TReceipt</name>
    <message>
        <source>TOTAL</source>
        <translation>TOTAL</translation>
    </message>
    <message>
        <source>Paid By Card</source>
        <translation>Pagado con tarjeta</translation>
    </message>
    <message>
        <source>Thank you for calling</source>
        <translation>Gracias por su visita</translation>
    </message>
    <message>
        <source>CARD PAYMENT - CUSTOMER COPY</source>
        <translation>PAGO CON TARJETA - COPIA CLIENTE</translation>
    </message>
    <message>
        <source>SUB-TOTAL</source>
        <translation>SUBTOTAL</translation>
    </message>
    <message>
        <source>PROMOTIONAL DISCOUNTS</source>
        <translation>DESCUENTOS PROMOCIONALES</translation>
    </message>
    <message>
        <source>VAT No. %1</source>
        <translation>N.º IVA %1</translation>
    </message>
    <message>
        <source>Transaction No. %1</source>
        <translation>N.º operación %1</translation>
    </message>
    <message>
        <source>Your receipt</source>
        <translation>Su recibo</translation>
    </message>
    <message>
        <source> at </source>
        <translation> a </translation>
    </message>
    <message>
        <source>Total %1</source>
        <translation>Total %1</translation>
    </message>
    <message>
        <source>Paid by card %1</source>
        <translation>Pagado con tarjeta %1</translation>
    </message>
</context>
<context>
    <name>TSaleOnScreen</name>
    <message>
        <source>%1, quantity %2, %3.</source>
        <translation>%1, cantidad %2, %3.</translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n item.</source>
        <translation>
            <numerusform>Subtotal %1, %n artículo.</numerusform>
            <numerusform>Subtotal %1, %n artículos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Sub-total %1, %n items.</source>
        <translation>
            <numerusform>Subtotal %1, %n artículo.</numerusform>
            <numerusform>Subtotal %1, %n artículos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount due %1.</source>
        <translation>Importe a pagar %1.</translation>
    </message>
</context>
<context>
    <name>TScannedProduct</name>
    <message>
        <source>%1 @ %2 each</source>
        <translation>%1 @ %2 cada uno</translation>
    </message>
    <message>
        <source>%1 kg @ %2/kg</source>
        <translation>%1 kg @ %2/kg</translation>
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
        <translation>botón</translation>
    </message>
    <message>
        <source>Speech on. Tab and the arrow keys move between the keys, Enter chooses, Escape goes back. F4 repeats, F5 pauses, F1 calls for assistance.</source>
        <translation>Voz activada. Con el tabulador y las flechas se pasa de una tecla a otra; Intro elige, Escape vuelve atrás. F4 repite, F5 hace una pausa, F1 pide ayuda.</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>no disponible</translation>
    </message>
    <message>
        <source>selected</source>
        <translation>seleccionado</translation>
    </message>
    <message>
        <source>Buttons: %1</source>
        <translation>Botones: %1</translation>
    </message>
</context>
<context>
    <name>TfmCCPayment</name>
    <message>
        <source>Please follow the instructions on the PIN pad</source>
        <translation>Siga las instrucciones del terminal de pago</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Ayuda</translation>
    </message>
</context>
<context>
    <name>TfmGetQuantity</name>
    <message>
        <source>How many do you have?</source>
        <translation>¿Cuántos tiene?</translation>
    </message>
    <message>
        <source>Please enter a number up to %1</source>
        <translation>Introduzca un número hasta %1</translation>
    </message>
    <message>
        <source>Quantity Needed</source>
        <translation>Indique la cantidad</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quantity %1</source>
        <translation>Cantidad %1</translation>
    </message>
</context>
<context>
    <name>TfmInfoBox</name>
    <message>
        <source>Please wait for Assistance</source>
        <translation>Espere a que llegue la ayuda</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Controlled Product</source>
        <translation>Producto controlado</translation>
    </message>
    <message>
        <source>Only %1 product(s) allowed per sale<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Máximo de %1 por compra para este producto<byte value="xd"/>
<byte value="xd"/>
Deje el producto a un lado y siga escaneando</translation>
    </message>
    <message>
        <source>Time Restricted Product</source>
        <translation>Producto con horario restringido</translation>
    </message>
    <message>
        <source>This product cannot be sold at this time<byte value="xd"/>
<byte value="xd"/>
Please put the product aside and continue with your scanning</source>
        <translation>Este producto no se puede vender a esta hora<byte value="xd"/>
<byte value="xd"/>
Deje el producto a un lado y siga escaneando</translation>
    </message>
    <message>
        <source>Item Stopped</source>
        <translation>Artículo bloqueado</translation>
    </message>
    <message>
        <source>Over %1&apos;s only</source>
        <translation>Solo mayores de %1</translation>
    </message>
    <message>
        <source>Please wait, help is coming</source>
        <translation>Espere, por favor; viene ayuda</translation>
    </message>
    <message>
        <source>Help is on its way</source>
        <translation>La ayuda está en camino</translation>
    </message>
    <message>
        <source>Assistance</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
</context>
<context>
    <name>TfmLanguage</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TfraBottomBar</name>
    <message>
        <source>Assistance</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>Voz</translation>
    </message>
    <message>
        <source>Large Text</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Top-Ups</source>
        <translation>Recargas</translation>
    </message>
</context>
<context>
    <name>TfraDefault</name>
    <message>
        <source>Scan a product or use the buttons below</source>
        <translation>Escanee un producto o use los botones de abajo</translation>
    </message>
    <message>
        <source>Barcode Not Found</source>
        <translation>Código no encontrado</translation>
    </message>
</context>
<context>
    <name>TfraKeyboard</name>
    <message>
        <source>Space</source>
        <translation>Espacio</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
</context>
<context>
    <name>TfraPayment</name>
    <message>
        <source>Choose how to pay</source>
        <translation>Elija cómo pagar</translation>
    </message>
    <message>
        <source>Select Method of Payment</source>
        <translation>Elija la forma de pago</translation>
    </message>
    <message>
        <source>Cash</source>
        <translation>Efectivo</translation>
    </message>
    <message>
        <source>Chip &amp;&amp; Pin</source>
        <translation>Tarjeta y PIN</translation>
    </message>
    <message>
        <source>Cancel
Payment</source>
        <translation>Cancelar
pago</translation>
    </message>
</context>
<context>
    <name>TfraSearch</name>
    <message>
        <source>Find a product: choose a group and then a product, or type the product&apos;s name</source>
        <translation>Buscar un producto: elija un grupo y luego un producto, o escriba su nombre</translation>
    </message>
    <message>
        <source>Search results</source>
        <translation>Resultados</translation>
    </message>
    <message>
        <source>Search text</source>
        <translation>Texto a buscar</translation>
    </message>
</context>
<context>
    <name>TfraTopup</name>
    <message>
        <source>Mobile top-ups: choose your network</source>
        <translation>Recargas de móvil: elija su operador</translation>
    </message>
    <message>
        <source>Cancel
Top-Up</source>
        <translation>Cancelar
recarga</translation>
    </message>
    <message>
        <source>Please confirm that the details below are correct</source>
        <translation>Confirme que los datos siguientes son correctos</translation>
    </message>
    <message>
        <source>Provider:</source>
        <translation>Operador:</translation>
    </message>
    <message>
        <source>Value:</source>
        <translation>Importe:</translation>
    </message>
    <message>
        <source>Confirm top-up</source>
        <translation>Confirmar recarga</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>   Select Top-Up Provider</source>
        <translation>   Elija el operador</translation>
    </message>
    <message>
        <source>   Select Denomination</source>
        <translation>   Elija el importe</translation>
    </message>
    <message>
        <source>   Confirm Voucher</source>
        <translation>   Confirme la recarga</translation>
    </message>
    <message>
        <source>Sorry, this top-up is not available</source>
        <translation>Lo sentimos, esta recarga no está disponible</translation>
    </message>
</context>
<context>
    <name>TfraTransaction</name>
    <message>
        <source>Your shopping</source>
        <translation>Su compra</translation>
    </message>
    <message>
        <source>Sub-Total</source>
        <translation>Subtotal</translation>
    </message>
    <message>
        <source>DUE %1</source>
        <translation>A PAGAR %1</translation>
    </message>
    <message>
        <source>Finish &amp;&amp; Pay</source>
        <translation>Pagar</translation>
    </message>
</context>
</TS>
